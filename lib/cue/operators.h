// The operators, on concrete operands. They throw when the operands do not suit them.
#pragma once

#include "lib/cue/syntax.h"

namespace quarx::cue {

Datum Apply(Op op, const Datum& operand);
Datum Apply(Op op, const Datum& left, const Datum& right);

// Whether `left op right` is true, for one of <, <=, > and >= and two numbers or two texts.
bool IsOrdered(Op op, const Datum& left, const Datum& right);

// Appends a value to the string or bytes that interpolate it.
void Interpolate(Datum& text, const Datum& value);

// A list, a string or bytes, `count` times over.
Datum Repeated(const Datum& datum, int64_t count);

// The elements of a list, or the bytes, from `begin` up to `end`.
Datum Slice(const Datum& datum, int64_t begin, int64_t end);

// Throws unless the datum is an integer of at most 64 bits.
int64_t SmallInt(const Datum& datum);

}  // namespace quarx::cue
