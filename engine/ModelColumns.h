// The columns of the rows of a model file: of a node row, the field of the node record each one
// fills, the quantity it measures and how the writer writes it; of a boundary series, the column
// of the series each one fills and its quantity. The model reader reads the rows and the model
// writer writes and checks them by these tables, so a column is added or changed in one place.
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

// The rows of a boundary series, by the element's stage and discharge codes.
enum SeriesLayout {
    InflowRows,             // stage code 0, discharge code 1 or 99 (lateral inflow)
    StageRows,              // 1 and 0
    StageAndDischargeRows,  // 1 and 1
    RatingRows,             // a rating curve: stage code 2, or discharge code 2 (but the above)
    LoopedRatingRows,       // 0 and 3: a row count and no rows
    NoSeriesRows,           // any other combination: nothing
};
SeriesLayout SeriesLayoutOf(int stageCode, int dischargeCode);

struct SeriesColumn {
    const char* name;  // "time", "discharge", "frazil concentration"
    int column;        // of BoundaryHydrograph::Columns
    Quantity quantity;
};

// The columns of a row of a series of the layout in a model of the file type, in file order
// (none for a layout without rows). A rating curve is looked up by its discharge (column 2),
// every other series by its time (column 0).
std::span<const SeriesColumn> SeriesColumnsOf(SeriesLayout layout, int fileType);
