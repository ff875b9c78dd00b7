// The parameter exchange of every family with a parameter table.
#include "distributions/core/ParmTable.hpp"

#include <string>

#include "distributions/core/GenericRV.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// Turns a table of rows into the operations that count, read, set and exchange a family's
// parameters with a search vector. Calls by index go through Locate, which maps a 1-based index to
// a row, and a component row forwards the work to its component with an index of its own. The
// vector calls walk the rows in order instead. Own values travel in a packed array that OwnValues
// fills, with a second array telling where each row's value sits. Whatever changes a parameter
// ends in the table's Reinit, which receives the complete set of own values and not just the
// changed one.
Real Rounded(const ParmRow& row, Real x) {
  switch (row.Rounding) {
    case ParmRounding::Int16: return RoundTo<int16_t>(x);
    case ParmRounding::Int32: return RoundTo<int32_t>(x);
    case ParmRounding::None: break;
  }
  return x;
}

void WarnRetrieve(const ParmTable& table) {
  if (table.RetrieveMessage) Warning(11, table.RetrieveMessage);
  else Warning(11, std::string("Tried to retrieve illegal parameter in ") + table.Name);
}

void WarnReset(const ParmTable& table) {
  if (table.ResetMessage) Warning(11, table.ResetMessage);
  else Warning(11, std::string("Tried to reset illegal parameter of ") + table.Name);
}

GenericRV* ComponentOf(const GenericRV& rv, const ParmRow& row) { return row.Get ? row.Get(rv, row.Index) : nullptr; }

// The current own values, in row order (component rows skipped), and, for
// each row, the position of its value (or -1). Returns the count.
int16_t OwnValues(const GenericRV& rv, const ParmTable& table, Real* values, int16_t* position) {
  // Callers pass arrays of MaxParmRows elements, so a longer table must stop here before anything
  // is written past their end.
  if (table.Rows.size() > static_cast<std::size_t>(MaxParmRows)) RunAbort("Parameter table too large.");
  int16_t n = 0;
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const ParmRow& row = table.Rows[r];
    if (row.Form == ParmForm::Component) {
      // Values are packed, so row and value numbers part after a component: for the rows
      // component, own, own the positions are -1, 0, 1.
      position[r] = -1;
      continue;
    }
    position[r] = n;
    values[n++] = row.Read(rv, row.Index);
  }
  return n;
}

// The value of the row that bounds an AboveParm row.
Real OtherValue(const ParmTable& table, const ParmRow& row, const Real* values, const int16_t* position) {
  const int16_t other = static_cast<int16_t>(row.Other - 1);
  // Other counts rows from 1, so a row that leaves it at its default of 0 gives -1 and aborts, as
  // does one that points at a component. The range tests come first because position is filled
  // only for rows of the table.
  if (other < 0 || static_cast<std::size_t>(other) >= table.Rows.size() || position[other] < 0) {
    RunAbort("Parameter table bounds a parameter by a row without a value.");
  }
  return values[position[other]];
}

struct Located {
  int16_t Row = -1;       // the row that holds parameter i, or -1 beyond the range
  int16_t Relative = 0;   // for a component row: the index within the component
};

// Adds up the parameters row by row until the running total reaches i. With a two-parameter
// component followed by an own value, i = 2 gives row 0 with Relative 2, and i = 3 gives row 1
// with Relative 1.
Located Locate(const GenericRV& rv, const ParmTable& table, int16_t i) {
  Located at;
  if (i < 1) return at;
  int16_t before = 0;
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const ParmRow& row = table.Rows[r];
    int16_t count = 1;
    if (row.Form == ParmForm::Component) {
      const GenericRV* c = ComponentOf(rv, row);
      count = c ? c->NParms : 0;
    }
    // Here i is always greater than before, so a missing component, with count 0, can never match.
    // Callers rely on this when they use the component of a located row without a null test.
    if (i <= before + count) {
      at.Row = static_cast<int16_t>(r);
      at.Relative = static_cast<int16_t>(i - before);
      return at;
    }
    before = static_cast<int16_t>(before + count);
  }
  return at;
}

// The last component row and the number of parameters before it, for
// indexes handed on beyond the range.
GenericRV* LastComponent(const GenericRV& rv, const ParmTable& table, int16_t& before) {
  GenericRV* last = nullptr;
  int16_t count = 0;
  before = 0;
  for (const ParmRow& row : table.Rows) {
    if (row.Form == ParmForm::Component) {
      GenericRV* c = ComponentOf(rv, row);
      // Own rows after the last component do not change before, which stays the offset at which
      // that component's parameters begin. If the last component row has no component, the result
      // is null even when an earlier row has one.
      before = count;
      last = c;
      count = static_cast<int16_t>(count + (c ? c->NParms : 0));
    } else {
      count = static_cast<int16_t>(count + 1);
    }
  }
  return last;
}

}  // namespace

int16_t TableParmCount(const GenericRV& rv, const ParmTable& table) {
  int16_t n = 0;
  for (const ParmRow& row : table.Rows) {
    if (row.Form == ParmForm::Component) {
      const GenericRV* c = ComponentOf(rv, row);
      if (c) n = static_cast<int16_t>(n + c->NParms);
    } else {
      ++n;
    }
  }
  return n;
}

void TableFitControl(const GenericRV& rv, const ParmTable& table, std::string& out, char ownLetter) {
  out.clear();
  for (const ParmRow& row : table.Rows) {
    if (row.Form == ParmForm::Component) {
      const GenericRV* c = ComponentOf(rv, row);
      if (c) out += c->FitControl;
    } else {
      out += ownLetter;
    }
  }
}

Real TableIthParm(GenericRV& rv, const ParmTable& table, int16_t i) {
  const Located at = Locate(rv, table, i);
  if (at.Row < 0) {
    switch (table.Beyond) {
      case BeyondRange::Warn: WarnRetrieve(table); return 0;
      case BeyondRange::Silent: return 0;
      case BeyondRange::PassToLast: {
        int16_t before = 0;
        GenericRV* last = LastComponent(rv, table, before);
        // The component sees an index in its own numbering: after two own values, with a
        // three-parameter component last, i = 6 arrives as 4.
        if (last) return last->ithParm(static_cast<int16_t>(i - before));
        WarnRetrieve(table);
        return 0;
      }
    }
  }
  const ParmRow& row = table.Rows[static_cast<std::size_t>(at.Row)];
  if (row.Form == ParmForm::Component) return ComponentOf(rv, row)->ithParm(at.Relative);
  return row.Read(rv, row.Index);
}

void TableResetParm(GenericRV& rv, const ParmTable& table, int16_t i, Real x) {
  Real values[MaxParmRows];
  int16_t position[MaxParmRows];
  const Located at = Locate(rv, table, i);
  if (at.Row < 0) {
    if (table.Beyond == BeyondRange::PassToLast) {
      int16_t before = 0;
      GenericRV* last = LastComponent(rv, table, before);
      if (last) {
        last->ResetParm(static_cast<int16_t>(i - before), x);
        // The component has already changed, but the family must still be initialised again with
        // its own values as they stand, so that Init runs against the altered component.
        OwnValues(rv, table, values, position);
        table.Reinit(rv, values);
        return;
      }
    }
    // Also reached under PassToLast when there is no component to hand the index to.
    if (table.Beyond != BeyondRange::Silent) WarnReset(table);
    return;
  }
  const ParmRow& row = table.Rows[static_cast<std::size_t>(at.Row)];
  if (row.Form == ParmForm::Component) {
    ComponentOf(rv, row)->ResetParm(at.Relative, x);
    OwnValues(rv, table, values, position);
  } else {
    OwnValues(rv, table, values, position);
    // Only this value changes; the others go back to Reinit as they were read. The row's bounds
    // are not applied here.
    values[position[at.Row]] = Rounded(row, x);
  }
  table.Reinit(rv, values);
}

void TableParmsToVector(GenericRV& rv, const ParmTable& table, ParmVector& v) {
  if (table.ClearsOnWrite) LastWarningCode = 0;
  Real values[MaxParmRows];
  int16_t position[MaxParmRows];
  OwnValues(rv, table, values, position);
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const ParmRow& row = table.Rows[r];
    if (row.Form == ParmForm::Component) {
      if (GenericRV* c = ComponentOf(rv, row)) c->ParmsToVector(v);
      continue;
    }
    // Asked once for each own row, in row order, both here and in TableParmsFromVector; the two
    // walks must stay in step for values to return to the rows they came from.
    if (!v.NextIsFree()) continue;
    const Real x = values[position[r]];
    switch (row.Form) {
      case ParmForm::Plain: v.PutPlain(x); break;
      case ParmForm::LowerBounded: v.PutLowerBounded(x, row.Lo); break;
      case ParmForm::Bounded: v.PutBounded(x, row.Lo, row.Hi); break;
      case ParmForm::AboveParm: v.PutLowerBounded(x, OtherValue(table, row, values, position)); break;
      case ParmForm::Component: break;
    }
  }
}

void TableParmsFromVector(GenericRV& rv, const ParmTable& table, ParmVector& v) {
  if (table.ClearsOnRead) LastWarningCode = 0;
  Real values[MaxParmRows];
  int16_t position[MaxParmRows];
  // Starting from the current values lets rows that are not free reach Reinit unchanged, and gives
  // AboveParm rows a bound even when the bounding row is fixed.
  OwnValues(rv, table, values, position);
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const ParmRow& row = table.Rows[r];
    if (row.Form == ParmForm::Component) {
      if (GenericRV* c = ComponentOf(rv, row)) c->ParmsFromVector(v);
      continue;
    }
    if (!v.NextIsFree()) continue;
    Real x = 0;
    switch (row.Form) {
      case ParmForm::Plain: x = v.GetPlain(); break;
      case ParmForm::LowerBounded: x = v.GetLowerBounded(row.Lo); break;
      case ParmForm::Bounded: x = v.GetBounded(row.Lo, row.Hi); break;
      // The bound comes from the array being updated. If row 1 has just been read as 2, a row
      // above it is decoded against 2, not against the member's old value; a bounding row further
      // down would still supply its old one.
      case ParmForm::AboveParm: x = v.GetLowerBounded(OtherValue(table, row, values, position)); break;
      case ParmForm::Component: break;
    }
    values[position[r]] = Rounded(row, x);
  }
  // Runs once, after the last row, so Init sees the components already updated and never a
  // half-read set of values.
  table.Reinit(rv, values);
}

}  // namespace kestrum
