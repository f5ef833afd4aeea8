/*
 * Holds the engine's process-wide data and the routines that set, reset and release it. Node and
 * element blocks of at least LargePageBytes are aligned to a large-page boundary and advised for
 * huge pages, while smaller blocks use aligned operator new. SetModelDefaults fills the control
 * block and the four equation systems, and the release routines delete the series, tables and
 * cross sections the records own before emptying the blocks and profile storage. RebuildNodeIndex
 * and LinkNodesToZones derive lookups from the node chain. InitialiseModel walks g_NodeIndex, so
 * the index must be rebuilt before it refreshes each node, shifts the time level and builds each
 * active system's matrix structure.
 */
#include "engine/EngineData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/DynamicIce.h"
#include "engine/FiniteElements.h"
#include "engine/Hydraulics.h"
#include "engine/Hydrodynamics.h"
#include "engine/ModelHeader.h"
#include "engine/ModelSetup.h"
#include "engine/ThermalIce.h"
#include "engine/TimeStepping.h"
#include "engine/Units.h"
#include "engine/WaterQuality.h"

namespace {

// A block that large pages serve: its alignment and its size rounded up to whole pages.
bool OnLargePages(std::size_t bytes) { return bytes >= LargePageBytes; }
// Rounds up to whole large pages: 3 MB gives (3145728 + 2097151) / 2097152 = 2 pages, so 4194304
// bytes.
std::size_t LargePageRounded(std::size_t bytes) { return (bytes + LargePageBytes - 1) / LargePageBytes * LargePageBytes; }

}  // namespace

// Below the threshold the block gets its type's own alignment. At or above it the request is
// rounded to whole pages and aligned to LargePageBytes, so the madvise range covers exactly the
// pages the block spans.
void* AllocateRecordBlock(std::size_t bytes, std::size_t alignment)
{
    if (!OnLargePages(bytes)) return ::operator new(bytes, std::align_val_t{alignment});
    const std::size_t rounded = LargePageRounded(bytes);
    void* p = ::operator new(rounded, std::align_val_t{LargePageBytes});
#if defined(MADV_HUGEPAGE)
    // Only advice: where large pages are not to be had the block stays on small pages.
    madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

// Takes the same bytes and alignment the block was allocated with: the threshold test on bytes
// picks the alignment of the aligned delete, and it must match the one the allocation used.
void ReleaseRecordBlock(void* p, std::size_t bytes, std::size_t alignment)
{
    if (!OnLargePages(bytes)) {
        ::operator delete(p, std::align_val_t{alignment});
        return;
    }
    ::operator delete(p, std::align_val_t{LargePageBytes});
}

ModelControl g_ModelControl{};
EquationSystem g_EquationSystems[EquationSystemCount]{};

NodeBlock g_NodeBlock;
ElementBlock g_ElementBlock;
std::vector<BoundaryElementRecord> g_BoundaryElementBlock;
std::vector<JunctionRecord> g_JunctionBlock;
std::vector<AtmosphericZoneRecord> g_AtmosphericZoneBlock;
std::vector<BridgingEventRecord> g_BridgingEventBlock;

NodeRecord* g_Nodes = nullptr;
ElementRecord* g_Elements = nullptr;
BoundaryElementRecord* g_BoundaryElements = nullptr;
JunctionRecord* g_Junctions = nullptr;
AtmosphericZoneRecord* g_AtmosphericZones = nullptr;
BridgingEventRecord* g_BridgingEvents = nullptr;
std::vector<NodeRecord*> g_NodeIndex;
JamStabilityTable* g_JamTable = nullptr;

std::atomic<int> g_StepBusy{0};

static_assert(std::is_trivially_copyable_v<NodeRecord>, "node records are reset with memset");

namespace {

// Shared by SetModelDefaults and SetWaterQualityDefaults, so a full reset and a water-quality
// reset give the same coefficients.
void SetWaterQualityCoefficientDefaults(ModelControl& mc)
{
    mc.PhiLatitude = 55; mc.Emax = 4992; mc.Ftd = 1; mc.Eaf = 1608; mc.ThetaRear = 1.02;
    mc.Rresp = 3; mc.ThetaResp = 1.05; mc.Pmax = 3.5; mc.PmTwo = 1; mc.KBOD = 0.5;
    mc.ThetaBOD = 1.02; mc.Ks = 2; mc.AOne = 1; mc.EOne = 0; mc.ETwo = 0; mc.EThree = 0;
    mc.KSOD = 0.5; mc.ThetaSOD = 1; mc.Ksus = 0.5; mc.Ksed = 0.8; mc.Ucrit = 1; mc.YBOD = 0.29;
    mc.Un = 0.066; mc.Ub = 0.109; mc.NOne = 1; mc.Knit = 1.54; mc.ThetaNit = 1.13; mc.Ynit = 4.47;
    mc.Ksden = 0.05; mc.NTwo = 1; mc.Kden = 1; mc.ThetaDen = 1.16; mc.Yp = 0.009; mc.Up = 0.009;
    mc.KPres = 0.5; mc.KPdep = 0.8; mc.UPcrit = 1; mc.Krel = 0.1; mc.ThetaRel = 1; mc.Kads = 0.1;
    mc.ThetaAds = 1;
    mc.DaylightFlag = 0; mc.DayLengthFraction = 0; mc.HoursFromNoon = 0;
    mc.Koc = 5e4; mc.Kw = 1; mc.KsSediment = 0.1; mc.Focw = 0.1; mc.Focs = 0.2; mc.Dzf = 0.1;
    mc.Fdzds = 0.2; mc.Fbiot = 1; mc.Mw = 92; mc.RhoDs = 250; mc.Ps = 0.8; mc.Ws = 0.1;
    mc.Rs = 1000; mc.Rp = 1; mc.Kbw = 0; mc.Kbs = 0; mc.Khsw = 1; mc.Khss = 1; mc.ThetaB = 1;
    mc.AlphaL = 0.1; mc.Kpho = 0; mc.KH = 100; mc.Bacid = 0; mc.Bbase = 0; mc.Pka = 0; mc.Pkb = 0;
    mc.Khac = 0; mc.Khne = 0; mc.Khal = 0; mc.RG = 8.3144; mc.PHw = 7; mc.PHs = 7; mc.Uwind = 0;
}

// Settings of equation system k as a fresh control block has them.
void SetSystemDefaults(int k)
{
    // Indexed by EquationSystemId. The dynamic ice alone converges at 0.001. The unknown counts 2,
    // 2, 6, 6 match the lengths of the node arrays HydroUnknowns, IceUnknowns, ThermalUnknowns and
    // WQUnknowns.
    static const double tolerance[EquationSystemCount] = {1e-5, 0.001, 1e-5, 1e-5};
    static const int unknowns[EquationSystemCount] = {2, 2, 6, 6};
    EquationSystem& es = g_EquationSystems[k];
    es.UnknownCount = 0;
    es.StructureBuilt = 0;
    es.ItemsLaidOut = 0;
    es.LargestElementNodes = 0;
    // LastNorm 1 and FirstLargestIndex -1 stand for "no update made yet".
    es.LastNorm = 1;
    es.FirstNorm = 0;
    es.FirstLargestIndex = -1;
    es.Tolerance = tolerance[k];
    es.SteadyTolerance = 0.01;
    es.UnknownsPerNode = unknowns[k];
    es.IterationCount = 0;
    es.MaxIterations = 9;
    es.Upwinding = 0.25;
    es.Theta = 0.5;
    es.UpwindingUpdating = 0;
    es.Alpha = 0.5;
}

}  // namespace

// Always returns 0. The header defaults are assigned first because the pressure constant below
// reads two of them.
int SetModelDefaults()
{
    ModelControl& mc = g_ModelControl;

    // The settings of the model file's header.
#define VASQUIL_CONTROL_DEFAULT(A, kind, owner, name, key, quantity, unit, value, style, rule) \
    VASQUIL_HEADER_IF_CONTROL_##owner(mc.name = value;)
    // Each header entry whose owner selects the control block assigns its default value here. The
    // entries owned by equation systems are assigned after SetSystemDefaults, further down.
    VASQUIL_MODEL_HEADER(VASQUIL_CONTROL_DEFAULT, _)
#undef VASQUIL_CONTROL_DEFAULT

    mc.WaterDensity = 1000;
    mc.IceDensity = 917;
    mc.LatentHeat = 3.34e5;
    mc.DispersionCoefficient = 0;
    mc.DistanceFactor = MetresPerKilometre;
    mc.LengthFactor = 1;
    mc.Pi = 3.141592653589793;
    mc.Gravity = 9.81;

    // The pressure constant is evaluated once with the defaults above; reading other values
    // for the angle, specific gravity or density later does not recompute it.
    const double t = std::tan((45.0 + mc.IceInternalFrictionAngle / 2.0) * mc.Pi / 180.0);
    // K = tan²(45° + φ/2)·(1 − s)·ρi·g/2. With φ = 45° and s = 0.92: tan²(67.5°) ≈ 5.83, and
    // 0.08·917·9.81·0.5 ≈ 359.8, so K ≈ 2098.
    mc.IcePressureConstant = t * t * (1.0 - mc.IceSpecificGravity) * mc.IceDensity * mc.Gravity * 0.5;

    SetWaterQualityCoefficientDefaults(mc);

    mc.SteadyIteration = 0;
    mc.ModelTime = 0;
    mc.DeltaT = 36;
    mc.FinalTime = 0;
    mc.MaxDeltaT = 36;
    mc.SeriesInterval = 0; mc.SeriesDue = 0;
    mc.SnapshotInterval = 0; mc.SnapshotDue = 0;
    mc.IceFrontInterval = 0; mc.IceFrontDue = 0;
    mc.StateFileInterval = 0; mc.StateFileDue = 0;
    mc.DatabaseInterval = 0; mc.DatabaseDue = 0;
    mc.IceFrontStarted = 0;
    for (int& v : mc.CurrentDate) v = 0;

    mc.AtmosphericZoneCount = 0;
    mc.BridgingEventCount = 0;
    mc.UnsymmetricMatrix = 1;
    mc.FileType = FileTypeOpenWater;
    mc.HydrodynamicsOn = 0;
    mc.DynamicIceOn = 0;
    mc.ThermalIceOn = 0;
    mc.WaterQualityOn = 0;
    mc.ThermalMode = 1;
    mc.WQFileType = 0;

    // The fixed system settings come first, so that the header's system entries expanded next take
    // precedence over them.
    for (int k = 0; k < EquationSystemCount; ++k) SetSystemDefaults(k);
    // The equation systems' settings of the model file's header.
#define VASQUIL_SYSTEM_DEFAULT(A, kind, owner, name, key, quantity, unit, value, style, rule) \
    VASQUIL_HEADER_IF_SYSTEM_##owner(VASQUIL_HEADER_OWNER_##owner.name = value;)
    VASQUIL_MODEL_HEADER(VASQUIL_SYSTEM_DEFAULT, _)
#undef VASQUIL_SYSTEM_DEFAULT
    return 0;
}

// Resets only the water-quality coefficients, file type, switch and system settings. The other
// systems and the control block's remaining fields are left as they are.
void SetWaterQualityDefaults()
{
    ModelControl& mc = g_ModelControl;
    SetWaterQualityCoefficientDefaults(mc);
    mc.WQFileType = 0;
    mc.WaterQualityOn = 0;
    SetSystemDefaults(WaterQualitySystem);
}

// Deletes each boundary element's water-quality series and zeroes the current and previous
// water-quality arrays of every node. It then empties the system's profile storage and restores
// the defaults.
void ReleaseWaterQuality()
{
    for (BoundaryElementRecord& b : g_BoundaryElementBlock) {
        delete b.WQHydrograph;
        b.WQHydrograph = nullptr;
    }
#define VASQUIL_CLEAR_WQ_ARRAY(name)                          \
    std::fill(std::begin(n.name), std::end(n.name), 0.0); \
    std::fill(std::begin(n.Previous##name), std::end(n.Previous##name), 0.0);
    for (NodeRecord& n : g_NodeBlock) {
        VASQUIL_CLEAR_WQ_ARRAY(WQUnknowns)
        VASQUIL_CLEAR_WQ_ARRAY(WQValues)
        VASQUIL_CLEAR_WQ_ARRAY(WQRates)
        VASQUIL_CLEAR_WQ_ARRAY(MetalValues)
        VASQUIL_CLEAR_WQ_ARRAY(MetalRates)
    }
#undef VASQUIL_CLEAR_WQ_ARRAY
    g_EquationSystems[WaterQualitySystem].UpperProfile = {};
    g_EquationSystems[WaterQualitySystem].LowerProfile = {};
    g_EquationSystems[WaterQualitySystem].Rhs = {};
    g_EquationSystems[WaterQualitySystem].DiagonalIndex = {};
    g_EquationSystems[WaterQualitySystem].ProfileLength = 0;
    SetWaterQualityDefaults();
}

// Ice density from specific gravity: s = 0.917 with water at 1000 gives 917 kg/m3.
double IceDensityOf(const ModelControl& mc)
{
    return mc.IceSpecificGravity * mc.WaterDensity;
}

void KeepSurfaceIceConcentrationsInOrder(double& low, double& high)
{
    // The limits that a pair in the wrong order gives way to.
    constexpr double FallbackLow = 0.01;
    constexpr double FallbackHigh = 1;
    if (low < 0) low = 0;
    if (high > 1) high = 1;
    if (low > high) {
        high = FallbackHigh;
        low = FallbackLow;
    }
}

void SetNodeDefaults(NodeRecord* node)
{
    // Zeroes every field, including the pointers and both levels of each twin, before setting the
    // few non-zero defaults.
    std::memset(static_cast<void*>(node), 0, sizeof(NodeRecord));
    node->ManningN = 0.025;
    node->IceRoughness = 0.02;
    node->HydroCode = 1;
    node->JunctionWork[JunctionWorkSlots - 1] = 1;
    node->ZoneNumber = 1;
    node->Hwa = 20;
    node->Hia = 20;
    node->FroudeMax = 0.09;
    node->ElementCountAtNode = 2;
}

// Numbers the nodes in chain order from g_Nodes and stops at NodeCount or at the chain's end. It
// returns 1 even when the chain is shorter than the count, and 0 with an empty index when the
// count is negative or the reservation fails.
int RebuildNodeIndex()
{
    g_NodeIndex.clear();
    const int count = g_ModelControl.NodeCount;
    if (count < 0) return 0;
    // reserve throws on a count it cannot allocate; the failure is returned rather than
    // propagated.
    try {
        g_NodeIndex.reserve(static_cast<size_t>(count));
    } catch (...) {
        g_NodeIndex = {};
        return 0;
    }
    int index = 0;
    for (NodeRecord* n = g_Nodes; n && index < count; n = n->Next, ++index) {
        n->Index = index;
        g_NodeIndex.push_back(n);
    }
    return 1;
}

// Without zones every node's Zone is left untouched. A zone number of 0 or less clears it, a
// number that matches no zone leaves it as it was, and with duplicate numbers the first zone in
// the chain wins.
void LinkNodesToZones()
{
    if (!g_AtmosphericZones) return;
    for (NodeRecord* n = g_Nodes; n; n = n->Next) {
        if (n->ZoneNumber <= 0) {
            n->Zone = nullptr;
            continue;
        }
        for (AtmosphericZoneRecord* z = g_AtmosphericZones; z; z = z->Next) {
            if (z->Number == n->ZoneNumber) {
                n->Zone = z;
                break;
            }
        }
    }
}

// Clears every node's Zone as well, so that no node keeps a pointer into the emptied zone block.
void ReleaseThermalBlocks()
{
    g_AtmosphericZoneBlock = {};
    g_BridgingEventBlock = {};
    g_AtmosphericZones = nullptr;
    g_BridgingEvents = nullptr;
    delete g_JamTable;
    g_JamTable = nullptr;
    g_ModelControl.AtmosphericZoneCount = 0;
    g_ModelControl.BridgingEventCount = 0;
    for (NodeRecord& n : g_NodeBlock) n.Zone = nullptr;
}

// The cross sections and series are deleted through the records' pointers before the blocks
// holding those records are emptied.
void ReleaseModel()
{
    for (NodeRecord& n : g_NodeBlock) {
        delete n.CrossSection;
        n.CrossSection = nullptr;
    }
    for (BoundaryElementRecord& b : g_BoundaryElementBlock) {
        delete b.Hydrograph;
        delete b.WQHydrograph;
        b.Hydrograph = nullptr;
        b.WQHydrograph = nullptr;
    }
    // Must run before g_NodeBlock is emptied, since it walks the node block to clear the Zone
    // pointers.
    ReleaseThermalBlocks();
    g_NodeBlock = {};
    g_ElementBlock = {};
    g_BoundaryElementBlock = {};
    g_JunctionBlock = {};
    g_NodeIndex = {};
    g_Nodes = nullptr;
    g_Elements = nullptr;
    g_BoundaryElements = nullptr;
    g_Junctions = nullptr;
    ModelControl& mc = g_ModelControl;
    mc.NodeCount = mc.ElementCount = mc.BoundaryElementCount = mc.JunctionCount = 0;
    mc.NodeBlockCount = mc.ElementBlockCount = mc.BoundaryElementBlockCount = mc.JunctionBlockCount = 0;
    // Each system keeps its settings but loses its profile and item layout. StructureBuilt and
    // ItemsLaidOut at 0 make the next assembly lay them out anew.
    for (EquationSystem& es : g_EquationSystems) {
        es.UpperProfile = {};
        es.LowerProfile = {};
        es.Rhs = {};
        es.DiagonalIndex = {};
        es.Items = {};
        es.ItemNodes = {};
        es.NodeItemStart = {};
        es.NodeItems = {};
        es.ItemMatrices = {};
        es.ItemResiduals = {};
        es.ItemElementStates = {};
        es.ItemReady = {};
        es.NodeReady = {};
        es.ItemProfileSlots = {};
        es.ItemRhsRows = {};
        es.ItemChainNodes = {};
        es.ItemsLaidOut = 0;
        es.StructureBuilt = 0;
        es.UnknownCount = 0;
        es.ProfileLength = 0;
        es.ChainProfile = 0;
        es.ChainInOrder = 0;
        es.LargestElementNodes = 0;
    }
}

// Returns 0, or −1 when any active system's structure fails to assemble. The remaining systems are
// still assembled after such a failure.
int InitialiseModel()
{
    const ModelControl& mc = g_ModelControl;
    // The thermal state of the start takes the weather of the start: the first step's
    // previous-level heat fluxes are these.
    if (mc.ThermalIceOn) ApplyAtmosphericForcing();
    // In a thermal run every hydraulic update (those of the assembly too) takes the ice velocity
    // from the water of the previous time level. Without a step there is no such level: the
    // ice velocity the model holds (read from its file) is kept.
    std::vector<double> iceVelocities;
    // Saved in index order and restored in the same order below, so the index must not change in
    // between.
    if (mc.ThermalIceOn)
        for (const NodeRecord* n : g_NodeIndex) iceVelocities.push_back(n->IceVelocity);
    for (NodeRecord* n : g_NodeIndex) {
        if (mc.HydrodynamicsOn) UpdateNodeHydraulics(n);
        if (mc.DynamicIceOn) UpdateNodeIceState(n);
        if (mc.ThermalIceOn) UpdateNodeThermalState(n);
        if (mc.WaterQualityOn) ComputeWQKinetics(n);
    }
    // Shifting after the refresh makes the previous-level twins hold the refreshed start state.
    ShiftTimeLevel();
    int result = 0;
    if (mc.HydrodynamicsOn) {
        g_EquationSystems[HydrodynamicSystem].StructureBuilt = 0;
        if (AssembleProfileMatrix(HydrodynamicSystem) == Assembled)
            g_EquationSystems[HydrodynamicSystem].StructureBuilt = 1;
        else
            result = -1;
        // Each junction's signs for nodes B, C and D (ReadNodes 1 to 3) follow their flux
        // discharge. A zero discharge counts as +1, and a missing node keeps its sign.
        ComputeNodeFluxDischarge();
        for (JunctionRecord* j = g_Junctions; j; j = j->Next) {
            for (int b = 0; b < 3; ++b) {
                const NodeRecord* node = j->ReadNodes[b + 1];
                if (node) j->FlowSign[b] = node->FluxDischarge >= 0 ? 1 : -1;
            }
        }
    }
    if (mc.DynamicIceOn) {
        g_EquationSystems[DynamicIceSystem].StructureBuilt = 0;
        if (AssembleProfileMatrix(DynamicIceSystem) == Assembled)
            g_EquationSystems[DynamicIceSystem].StructureBuilt = 1;
        else
            result = -1;
    }
    if (mc.ThermalIceOn) {
        g_EquationSystems[ThermalIceSystem].StructureBuilt = 0;
        if (AssembleProfileMatrix(ThermalIceSystem) == Assembled)
            g_EquationSystems[ThermalIceSystem].StructureBuilt = 1;
        else
            result = -1;
    }
    // Puts back the file's ice velocity, at both levels, after the refresh and the assembly have
    // overwritten it.
    if (mc.ThermalIceOn) {
        size_t k = 0;
        for (NodeRecord* n : g_NodeIndex) n->IceVelocity = n->PreviousIceVelocity = iceVelocities[k++];
    }
    // Runs last, so the ice elevations are taken from the restored ice velocities.
    for (NodeRecord* n : g_NodeIndex) UpdateNodeIceElevations(n);
    return result;
}
