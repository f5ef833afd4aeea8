// What the node table shows: the node columns of each file type and water-quality data, and
// the rule by which a typed cell text stands for a number. The column ids are those of
// VQXDisplayNode::GetColumnValue.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VQXDisplayLib {
class VQXDisplayNode;
}

namespace NodeTableColumns {

// Column ids of the node table's columns, left to right, for a model of fileType (0 open
// water, 1 static ice, 2 dynamic ice, 3 thermal ice; any other gives the base columns) with
// water-quality data of wqType loaded (0 nutrients, 1 heavy metals, 2 xenobiotics) or none
// (waterQualityLoaded false). Dynamic ice shows no water-quality columns.
std::vector<int> ColumnIds(int fileType, bool waterQualityLoaded, int wqType);

// The number a cell's edited text stands for: 0 for a text of only '0' and '.' characters
// (the empty text too), its leading number when that reads finite and not 0 (blanks, a sign,
// digits, a point and an exponent, read in the C locale), else nothing (the text is
// refused: letters, "-0", " 0", "1e999", "inf", "nan").
std::optional<double> EditedCellValue(std::string_view text);

// A cell's text for value: "%.*f" with decimals, in the C locale; a negative zero (a
// rectangular node's section code, shown negated) reads "0".
std::string CellText(double value, int decimals);

// "" when value, as column id of node's row keeps it (its text with the column's decimals read
// back), is one the model's readers take; else the message that refuses it, naming the node,
// the field (heading(id), asked for only when refusing) and the range in the column's units
// (lengths in the model's length unit, stations in km or mi, concentrations in percent). Each
// column is checked as the quantity the model file keeps it as (the frazil concentration as a
// node's frazil concentration); the ice thicknesses and the ice concentration, which the file
// keeps through ice areas, are not below 0. A rectangular node's width lies within the widths
// a rectangular channel may have, the ice roughness mode within the modes. A section code that
// makes a node with a section rectangular (below 2) is refused when the node's width (its
// water-surface width, which becomes the channel's) is no width of a rectangular channel; that
// message names the width's column. Other columns that clamp what they take (section code,
// zone) and whole numbers without a rule (reach, hydro code, jam flag) take any value.
std::string CellRefusal(int id, double value, const VQXDisplayLib::VQXDisplayNode& node,
                        const std::function<std::string(int id)>& heading);

}  // namespace NodeTableColumns
