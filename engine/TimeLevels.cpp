// Time-level copies.
#include <cstddef>
#include <cstring>
#include <limits>

#include "engine/EngineData.h"
#include "engine/Prefetch.h"
#include "engine/TimeStepping.h"

namespace {

// The shift walks the node list, whose records lie 2 KB apart where the processor does not
// foresee them: at a node of g_NodeIndex it asks for the lines of the record ShiftLead places
// on that hold a twin or a history slot, each line once.
constexpr std::size_t ShiftLead = 2;
#define VASQUIL_TWIN_OFFSETS(type, name) offsetof(NodeRecord, name), offsetof(NodeRecord, Previous##name),
#define VASQUIL_TWIN_ARRAY_OFFSETS(name, count)                                                            \
    offsetof(NodeRecord, name), offsetof(NodeRecord, name) + sizeof NodeRecord::name - 1,                 \
        offsetof(NodeRecord, Previous##name), offsetof(NodeRecord, Previous##name) + sizeof NodeRecord::name - 1,
constexpr std::size_t ShiftFields[] = {
    VASQUIL_NODE_TWINS(VASQUIL_TWIN_OFFSETS) VASQUIL_NODE_TWIN_ARRAYS(VASQUIL_TWIN_ARRAY_OFFSETS)
    offsetof(NodeRecord, FloatingIceArea), offsetof(NodeRecord, PreviousFloatingIceArea),
    offsetof(NodeRecord, OlderFloatingIceArea), offsetof(NodeRecord, AnchorIceArea),
    offsetof(NodeRecord, PreviousAnchorIceArea), offsetof(NodeRecord, OlderAnchorIceArea),
};
#undef VASQUIL_TWIN_OFFSETS
#undef VASQUIL_TWIN_ARRAY_OFFSETS
constexpr auto ShiftLines = DistinctLinesOf(ShiftFields, sizeof(NodeRecord));

// For the shift at node n: the lines of the record ShiftLead places on in g_NodeIndex, when n
// stands in the index.
void PrefetchShift(const NodeRecord* n)
{
    const std::size_t k = static_cast<std::size_t>(n->Index);
    if (n->Index < 0 || k >= g_NodeIndex.size() || g_NodeIndex[k] != n) return;
    if (k + ShiftLead < g_NodeIndex.size() && g_NodeIndex[k + ShiftLead])
        PrefetchRecordLines(g_NodeIndex[k + ShiftLead], ShiftLines);
}

}  // namespace

void ShiftTimeLevel()
{
#define VASQUIL_SHIFT_TWIN(type, name) n->Previous##name = n->name;
#define VASQUIL_SHIFT_TWIN_ARRAY(name, count) std::memcpy(n->Previous##name, n->name, sizeof n->name);
    int& level = g_ModelControl.TimeLevel;
    level = level == std::numeric_limits<int>::max() ? 1 : level + 1;
    for (NodeRecord* n = g_Nodes; n; n = n->Next) {
        PrefetchShift(n);
        VASQUIL_NODE_TWINS(VASQUIL_SHIFT_TWIN)
        VASQUIL_NODE_TWIN_ARRAYS(VASQUIL_SHIFT_TWIN_ARRAY)
        n->OlderFloatingIceArea = n->PreviousFloatingIceArea;
        n->PreviousFloatingIceArea = n->FloatingIceArea;
        n->OlderAnchorIceArea = n->PreviousAnchorIceArea;
        n->PreviousAnchorIceArea = n->AnchorIceArea;
    }
#undef VASQUIL_SHIFT_TWIN
#undef VASQUIL_SHIFT_TWIN_ARRAY
}

void UnshiftTimeLevel()
{
#define VASQUIL_UNSHIFT_TWIN(type, name) n->name = n->Previous##name;
#define VASQUIL_UNSHIFT_TWIN_ARRAY(name, count) std::memcpy(n->name, n->Previous##name, sizeof n->name);
    for (NodeRecord* n = g_Nodes; n; n = n->Next) {
        VASQUIL_NODE_TWINS(VASQUIL_UNSHIFT_TWIN)
        VASQUIL_NODE_TWIN_ARRAYS(VASQUIL_UNSHIFT_TWIN_ARRAY)
        n->FloatingIceArea = n->PreviousFloatingIceArea;
        n->PreviousFloatingIceArea = n->OlderFloatingIceArea;
        n->AnchorIceArea = n->PreviousAnchorIceArea;
        n->PreviousAnchorIceArea = n->OlderAnchorIceArea;
    }
#undef VASQUIL_UNSHIFT_TWIN
#undef VASQUIL_UNSHIFT_TWIN_ARRAY
}

void RestorePreviousLevel()
{
    for (NodeRecord* n = g_Nodes; n; n = n->Next) {
        std::memcpy(n->HydroUnknowns, n->PreviousHydroUnknowns, sizeof n->HydroUnknowns);
        std::memcpy(n->IceUnknowns, n->PreviousIceUnknowns, sizeof n->IceUnknowns);
        std::memcpy(n->ThermalUnknowns, n->PreviousThermalUnknowns, sizeof n->ThermalUnknowns);
        std::memcpy(n->WQUnknowns, n->PreviousWQUnknowns, sizeof n->WQUnknowns);
    }
}
