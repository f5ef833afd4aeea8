#include "datalib/EditRanges.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>

namespace VQXEditRanges {

namespace {

// The texts of a refusal, by id. The place is "row, field" or the field alone.
enum EditMessageId {
    BetweenMessage,          // place, value, low, high
    AtLeastMessage,          // place, value, low
    AtMostMessage,           // place, value, high
    AboveMessage,            // place, value, low (excluded)
    AboveAndAtMostMessage,   // place, value, low (excluded), high
    NotFiniteMessage,        // place, value
    NodeRowName,             // node number
    RectangularNodeRowName,  // node number
    SeriesRowName,           // row number
    TableRowName,            // table, row number
    PointRowName,            // entry number
    EventRowName,            // event number
    OneMoreMessage,          // after a refusal, when one more value of the same command was refused
    MoreMessage,             // the same for several: their count
    EditMessageCount
};

struct EditMessage {
    EditMessageId id;
    const char* text;
};
// In the order of EditMessageId; "%s" stands for a text, "%d" for a whole number.
constexpr EditMessage EditMessages[] = {
    {BetweenMessage, "%s: %s is out of range.\nThe value must lie between %s and %s."},
    {AtLeastMessage, "%s: %s is out of range.\nThe value must be at least %s."},
    {AtMostMessage, "%s: %s is out of range.\nThe value must be at most %s."},
    {AboveMessage, "%s: %s is out of range.\nThe value must be above %s."},
    {AboveAndAtMostMessage, "%s: %s is out of range.\nThe value must be above %s and at most %s."},
    {NotFiniteMessage, "%s: %s is not a finite number."},
    {NodeRowName, "Node %d"},
    {RectangularNodeRowName, "Node %d made rectangular"},
    {SeriesRowName, "Row %d"},
    {TableRowName, "%s row %d"},
    {PointRowName, "Entry %d"},
    {EventRowName, "Bridging event %d"},
    {OneMoreMessage, "One more value was refused as well."},
    {MoreMessage, "%d more values were refused as well."},
};
static_assert(std::size(EditMessages) == EditMessageCount, "a text for every message");

constexpr bool MessagesInIdOrder()
{
    for (int k = 0; k < EditMessageCount; ++k)
        if (EditMessages[k].id != k) return false;
    return true;
}
static_assert(MessagesInIdOrder(), "EditMessages is in the order of EditMessageId");

// How far beyond a bound of a range a typed value may turn out in the reader's units and still
// be taken: a bound typed in the user's units may land a few units of the last place beyond it
// (99.9 % is 0.9990000000000001), far below the digits a file keeps of a value, so the written
// value reads back as the bound. A bound of 0 keeps its sign.
double Slack(double bound)
{
    constexpr double ConversionRoundOff = 1e-15;  // relative
    return std::fabs(bound) * ConversionRoundOff;
}

// A number to ten significant digits, in the C locale: without an exponent from 0.0001 up to
// 1e15 (1000000000000, not 1e+12), with one beyond.
std::string NumberText(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    std::string text(buffer, result.ptr);
    const double size = std::fabs(value);
    if (size >= 1e-4 && size < 1e15) {
        double rounded = value;
        std::from_chars(text.data(), text.data() + text.size(), rounded);
        result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
        text.assign(buffer, result.ptr);
    }
    return text;
}

// A bound of a range in the user's units, as NumberText writes it but never beyond the bound:
// typed back, the number shown is taken.
std::string BoundText(double bound, double toReader, bool upper)
{
    double shown = bound / toReader;
    std::string text = NumberText(shown);
    for (int tries = 0; tries < 4; ++tries) {
        double back = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        const double reader = back * toReader;
        if (upper ? reader <= bound + Slack(bound) : reader >= bound - Slack(bound)) break;
        // One unit of the last digit shown toward the inside.
        const double step = std::pow(10.0, std::floor(std::log10(std::fabs(shown))) - 9);
        shown += upper ? -step : step;
        text = NumberText(shown);
    }
    return text;
}

std::string IntegerText(long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The message's text with each "%s" or "%d" replaced by the next argument, in order.
std::string Compose(EditMessageId id, std::initializer_list<std::string_view> arguments)
{
    const std::string_view text = EditMessages[id].text;
    std::string out;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd') &&
            next != arguments.end()) {
            out += *next++;
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

constexpr double Largest = std::numeric_limits<double>::max();

}  // namespace

EditRange RangeIn(Quantity q, double toReader)
{
    const QuantityRange& range = RangeOf(q);
    return {range.low, range.high, toReader};
}

EditRange ModelRange(Quantity q, double displayToFile)
{
    return RangeIn(q, displayToFile * UnitFactor(q));
}

EditRange NarrowedRange(Quantity q, double low, double high, double displayToFile)
{
    EditRange range = ModelRange(q, displayToFile);
    range.Low = std::max(range.Low, low);
    range.High = std::min(range.High, high);
    return range;
}

EditRange AboveRange(Quantity q, double low, double displayToFile)
{
    EditRange range = NarrowedRange(q, low, Largest, displayToFile);
    range.LowExcluded = true;
    return range;
}

EditRange WQRange(WQQuantity q)
{
    const QuantityRange& range = WQRangeOf(q);
    return {range.low, range.high, WQUnitFactor(q)};
}

EditRange RangeFor(const ValueKind& kind)
{
    if (kind.WaterQuality) return WQRange(static_cast<WQQuantity>(kind.Kind));
    return ModelRange(static_cast<Quantity>(kind.Kind), kind.DisplayToFile);
}

bool Takes(const EditRange& range, double value)
{
    const double converted = value * range.ToReader;
    const bool aboveLow = range.LowExcluded ? converted > range.Low : converted >= range.Low - Slack(range.Low);
    return std::isfinite(converted) && aboveLow && converted <= range.High + Slack(range.High);
}

std::string Refusal(const EditRange& range, double value, std::string_view row, std::string_view field)
{
    if (Takes(range, value)) return {};
    // A heading's blanks around its text are left out.
    const std::size_t first = field.find_first_not_of(' ');
    field = first == std::string_view::npos ? std::string_view()
                                            : field.substr(first, field.find_last_not_of(' ') - first + 1);
    std::string place(row);
    if (!place.empty() && !field.empty()) place += ", ";
    place += field;
    const std::string typed = NumberText(value);
    const std::string low = BoundText(range.Low, range.ToReader, false);
    const std::string high = BoundText(range.High, range.ToReader, true);
    const bool bounded[] = {range.Low > -Largest, range.High < Largest};
    if (range.LowExcluded) {
        // An excluded bound is shown as it is: any number above it is taken.
        const std::string above = NumberText(range.Low / range.ToReader);
        return bounded[1] ? Compose(AboveAndAtMostMessage, {place, typed, above, high})
                          : Compose(AboveMessage, {place, typed, above});
    }
    if (!bounded[0] && !bounded[1]) return Compose(NotFiniteMessage, {place, typed});
    if (!bounded[1]) return Compose(AtLeastMessage, {place, typed, low});
    if (!bounded[0]) return Compose(AtMostMessage, {place, typed, high});
    return Compose(BetweenMessage, {place, typed, low, high});
}

std::string CheckModelValue(Quantity q, double value, double displayToFile, std::string_view row,
                            std::string_view field)
{
    return Refusal(ModelRange(q, displayToFile), value, row, field);
}

std::string NodeRow(int number)
{
    return Compose(NodeRowName, {IntegerText(number)});
}

std::string RectangularNodeRow(int number)
{
    return Compose(RectangularNodeRowName, {IntegerText(number)});
}

std::string SeriesRow(int row)
{
    return Compose(SeriesRowName, {IntegerText(row)});
}

std::string TableRow(std::string_view table, int row)
{
    return Compose(TableRowName, {table, IntegerText(row)});
}

std::string SectionPointRow(int entry)
{
    return Compose(PointRowName, {IntegerText(entry)});
}

std::string BridgingEventRow(int number)
{
    return Compose(EventRowName, {IntegerText(number)});
}

std::string AlsoRefused(int count)
{
    if (count < 1) return {};
    return count == 1 ? Compose(OneMoreMessage, {}) : Compose(MoreMessage, {IntegerText(count)});
}

}  // namespace VQXEditRanges
