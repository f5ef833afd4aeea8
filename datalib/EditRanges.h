// The check of a value the user types into a model: every editor that writes into the model
// (the node table, the cross-section editor, the series editors, the settings dialogs, the New
// dialog) keeps a value only when the reader that reads it back takes it. The ranges belong to
// the readers (engine/ModelRanges.h, engine/WaterQualityFile.h); this holds the conversion of a
// value from the units the user typed it in and the messages that refuse one.
//
// Numbers in the messages are written without regard to the process locale.
#pragma once

#include "engine/ModelRanges.h"
#include "engine/WaterQualityFile.h"

#include <string>
#include <string_view>

namespace VQXEditRanges {

// The range an edited value must lie in, in the units the reader turns the file's value into,
// and the factor that turns the value as the user typed it into those units (above 0).
struct EditRange {
    double Low;
    double High;
    double ToReader;
    bool LowExcluded = false;  // the value must lie above Low
};

// The range of model quantity q for a value that toReader turns into the reader's units.
EditRange RangeIn(Quantity q, double toReader);
// The range of model quantity q for a value typed in displayToFile times the file's unit (1, or
// 0.01 for a concentration in percent), under the units of the model the engine holds.
EditRange ModelRange(Quantity q, double displayToFile = 1.0);
// The range of q narrowed to [low, high] (reader's units), for a rule of the reader beyond its
// table (the width of a rectangular channel, the ice roughness modes).
EditRange NarrowedRange(Quantity q, double low, double high, double displayToFile = 1.0);
// The range of q above low (reader's units), low itself excluded, for a value the reader
// divides by.
EditRange AboveRange(Quantity q, double low, double displayToFile = 1.0);
// The range of a number of a water-quality file, typed in the file's units.
EditRange WQRange(WQQuantity q);

// What an edited value is to the readers: a quantity of the model file typed in DisplayToFile
// times the file's unit, or a number of a water-quality file (typed in the file's units).
struct ValueKind {
    bool WaterQuality = false;
    int Kind = AsNumber;  // a Quantity, or a WQQuantity for water quality
    double DisplayToFile = 1.0;
};
constexpr ValueKind ModelValue(Quantity q, double displayToFile = 1.0)
{
    return {false, q, displayToFile};
}
constexpr ValueKind WQValue(WQQuantity q)
{
    return {true, q, 1.0};
}
// The range of a kind of value: ModelRange or WQRange.
EditRange RangeFor(const ValueKind& kind);

// Whether value, typed in the range's units, lies within it, up to the round-off of the
// conversion into the reader's units (a value that is not finite never does).
bool Takes(const EditRange& range, double value);
// "" when Takes; else the message that refuses value: the row (left out when empty), the field
// (a heading; the blanks around it left out) and the range in the units the user typed in.
std::string Refusal(const EditRange& range, double value, std::string_view row, std::string_view field);

// The editors' call for a value of a model quantity: Refusal of ModelRange(q, displayToFile).
std::string CheckModelValue(Quantity q, double value, double displayToFile, std::string_view row,
                            std::string_view field);

// How the messages name a row of an editor: "Node 12", "Node 12 made rectangular" (its section
// code set to 0), "Row 3" (of a series), "Roughness Table row 2" (of a named table), "Entry 3"
// (a point of a cross section), "Bridging event 2".
std::string NodeRow(int number);
std::string RectangularNodeRow(int number);
std::string SeriesRow(int row);
std::string TableRow(std::string_view table, int row);
std::string SectionPointRow(int entry);
std::string BridgingEventRow(int number);

// The line that follows a refusal when count more values of the same command were refused; ""
// for none.
std::string AlsoRefused(int count);

// The factor of a concentration shown in percent.
inline constexpr double PercentToFraction = 0.01;

}  // namespace VQXEditRanges
