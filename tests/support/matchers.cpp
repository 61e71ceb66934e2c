/*
 * Lets GoogleTest print JSON values through quarx's own JSON writer.
 */
#include "tests/support/matchers.h"

void boost::json::PrintTo(const value& document, std::ostream* out) { *out << quarx::data::ToJson(document); }
