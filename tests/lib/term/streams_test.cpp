#include "lib/term/streams.h"

#include <sstream>

#include "tests/support/matchers.h"

namespace quarx::term {
namespace {

// Takes what is written until it is closed, and then refuses it, as a pipe without a reader does.
class ClosableBuffer : public std::stringbuf {
 public:
  bool closed = false;

 protected:
  int_type overflow(int_type character) override {
    return closed ? traits_type::eof() : std::stringbuf::overflow(character);
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    return closed ? 0 : std::stringbuf::xsputn(text, size);
  }
};

TEST(OutcomeStream, EachLineGoesWholeToTheOutputWhileItCanBeWritten) {
  ClosableBuffer output;
  std::ostream out(&output);
  std::istringstream in;
  std::ostringstream err;
  const Streams streams{in, out, err};
  {
    OutcomeStream outcome(streams);
    outcome << "Dorvane 0.9 is stopped";
    outcome << ": run this\nthen";
    output.closed = true;
    outcome << " that\n" << 'x' << '\n';
    outcome << "without an end";
  }
  EXPECT_EQ(output.str(), "Dorvane 0.9 is stopped: run this\n");
  EXPECT_EQ(err.str(), "then that\nx\nwithout an end");
  EXPECT_FALSE(out);
}

}  // namespace
}  // namespace quarx::term
