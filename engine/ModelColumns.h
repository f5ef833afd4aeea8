// The columns of a node row of a model file: the field of the node record each one fills, the
// quantity it measures and how the writer writes it. The model reader reads a row and the model
// writer writes and checks it by these tables, so a column is added or changed in one place.
#pragma once

#include <span>

#include "engine/EngineData.h"
#include "engine/ModelRanges.h"

// How a column's value is written: "%d", "%.12g" or "%.4f".
enum NodeColumnForm { IntegerColumn, RealColumn, FixedColumn };

struct NodeColumn {
    const char* name;  // the column's heading without its unit ("x", "WSE", "Cfrazil")
    NodeColumnForm form;
    Quantity quantity;         // of a real column; the reader refuses a value outside its range
    int NodeRecord::*integer;  // the field of an integer column
    double NodeRecord::*real;  // the field of a real column, read into and written from
    // The field written instead at a node with a cross section (its water-surface width in the
    // Bws column), or null.
    double NodeRecord::*sectionReal;
};

// The columns of a node row of a model of the file type: the thirteen of every row, then those
// of the file type.
struct NodeRowColumns {
    std::span<const NodeColumn> common;
    std::span<const NodeColumn> ofFileType;
};
NodeRowColumns NodeColumnsOf(int fileType);
