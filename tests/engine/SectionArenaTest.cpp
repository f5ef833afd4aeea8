#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/EngineData.h"
#include "engine/Hydraulics.h"
#include "engine/SectionArena.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int Levels = 100;   // about 17 KB of rows: a block holds about a hundred such tables

// A trapezoidal table whose bed lies at `invert`, built the way a model read builds one.
void FillTrapezoid(CrossSectionTable& t, double invert)
{
    const SectionPoint points[] = {{0, invert + 6}, {12, invert}, {42, invert}, {54, invert + 6}};
    t.Points.assign(std::begin(points), std::end(points));
    t.PointCount = 4;
    t.LeftBankStation = 0;
    t.RightBankStation = 54;
    t.RoughnessRowCount = 1;
    t.RoughnessRows[0][0] = -1e6;
    t.RoughnessRows[1][0] = t.RoughnessRows[2][0] = t.RoughnessRows[3][0] = 0.035;
    t.SinuosityRowCount = 1;
    t.SinuosityRows[0][0] = -1e6;
    t.SinuosityRows[1][0] = 1.0;
    BuildCrossSectionTable(&t, Levels);
}

std::unique_ptr<CrossSectionTable> NewTrapezoid(double invert)
{
    auto t = std::make_unique<CrossSectionTable>();
    FillTrapezoid(*t, invert);
    return t;
}

// The same table built in storage of its own: what an intact carved table must equal bit for bit.
void ExpectSameTable(const CrossSectionTable& carved, double invert)
{
    CrossSectionTable fresh;
    FillTrapezoid(fresh, invert);
    EXPECT_TRUE(std::equal(carved.Properties.begin(), carved.Properties.end(), fresh.Properties.begin(),
                           fresh.Properties.end()));
    EXPECT_TRUE(std::equal(carved.SinuosityAreaSums.begin(), carved.SinuosityAreaSums.end(),
                           fresh.SinuosityAreaSums.begin(), fresh.SinuosityAreaSums.end()));
    ASSERT_EQ(carved.Points.size(), fresh.Points.size());
    for (size_t p = 0; p < fresh.Points.size(); ++p) EXPECT_EQ(carved.Points[p].Elevation, fresh.Points[p].Elevation);
}

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

// Tables built one after another lie one after another, each with its pieces after its header.
// A block stays while any of its pieces lives, whatever happens to its neighbours, and is given
// back with its last piece; a table rebuilt with another level count moves its rows and leaves
// the tables about it as they were.
TEST(SectionArena, TablesLieInBuildOrderAndABlockLivesAsLongAsItsPieces)
{
    const int count = 3 * static_cast<int>(SectionArenaBlockBytes / (Levels * SectionPropertyColumnCount * 8));
    std::vector<std::unique_ptr<CrossSectionTable>> tables;
    for (int i = 0; i < count; ++i) tables.push_back(NewTrapezoid(i));

    int ordered = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const std::uintptr_t header = Address(tables[i].get()), next = Address(tables[i + 1].get());
        EXPECT_EQ(Address(tables[i]->Properties.data()) % SectionArenaPieceAlignment, 0u) << i;
        if (header / SectionArenaBlockBytes != next / SectionArenaBlockBytes) continue;   // the next block
        ordered += 1;
        for (std::uintptr_t piece : {Address(tables[i]->Points.data()), Address(tables[i]->Properties.data()),
                                     Address(tables[i]->SinuosityAreaSums.data())})
            EXPECT_TRUE(header < piece && piece < next) << i;
    }
    EXPECT_GT(ordered, count / 2);
#if defined(__SANITIZE_ADDRESS__)
    // A read past a table's rows is reported as in a heap block of its own.
    for (const auto& t : tables) EXPECT_TRUE(__asan_address_is_poisoned(t->Properties.data() + t->Properties.size()));
#endif

    // One table of a block of its own: the blocks before and after it hold only the others.
    const int kept = count / 2;
    const std::uintptr_t keptBlock = Address(tables[kept].get()) / SectionArenaBlockBytes;
    ASSERT_NE(keptBlock, Address(tables.front().get()) / SectionArenaBlockBytes);
    ASSERT_NE(keptBlock, Address(tables.back().get()) / SectionArenaBlockBytes);

    // A neighbour rebuilt with more levels moves its rows; the kept table does not notice.
    if (Address(tables[kept + 1].get()) / SectionArenaBlockBytes == keptBlock) {
        const double* before = tables[kept + 1]->Properties.data();
        BuildCrossSectionTable(tables[kept + 1].get(), 2 * Levels);
        EXPECT_NE(tables[kept + 1]->Properties.data(), before);
        EXPECT_EQ(tables[kept + 1]->LevelCount, 2 * Levels);
    }
    for (int i = 0; i < count; ++i)
        if (i != kept) tables[i].reset();
    ExpectSameTable(*tables[kept], kept);

    const std::size_t blocks = SectionArenaBlockCount();
    tables[kept].reset();
    EXPECT_EQ(SectionArenaBlockCount(), blocks - 1);
}

#if defined(__SANITIZE_ADDRESS__)
// A released table's rows stay unreadable to the sanitizer after the next tables are built, so a
// stale pointer into a released model is reported rather than reading the new model's numbers.
TEST(SectionArena, ReleasedRowsStayPoisonedWhenNewTablesAreBuilt)
{
    auto released = NewTrapezoid(0);
    const double* stale = released->Properties.data();
    released.reset();
    std::vector<std::unique_ptr<CrossSectionTable>> next;
    for (int i = 0; i < 4; ++i) next.push_back(NewTrapezoid(i));
    EXPECT_TRUE(__asan_address_is_poisoned(stale));
    ExpectSameTable(*next.back(), 3);
}
#endif
