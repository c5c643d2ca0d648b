#pragma once
// Where the recycling list gets its cells: the number of cells and each cell by its 1-based index,
// both answered by script callbacks named by handler ids.
#include "listview/ScrollViewAdaptScript.h"

class Cell;

class DataSource {
public:
    enum EventHandler { GET_CELL_BY_INDEX = 0, GET_CELL_NUMBER = 1 };
    static const int kHandlerCount = 2;

    DataSource() = default;
    // Releases both handlers.
    virtual ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // The cell the script gives for `index`, or null. When `keep` is given it receives a reference
    // to the cell's script object, taken before anything else can run, so that a cell the script
    // does not keep itself stays alive for as long as the caller holds `keep`.
    virtual Cell* getCellByIndex(int index, listview::ScriptRef* keep = nullptr);
    virtual int getCellNumber();

    // Kinds 0 and 1; others are ignored. The handler held before is released.
    void registerEvent(int kind, int handler);
    void unRegisterEvent(int kind);

protected:
    int _handlers[kHandlerCount] = {-1, -1};
};
