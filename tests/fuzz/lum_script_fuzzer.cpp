// The layout-script parser under any bytes: a tree that keeps the parser's
// promises, or an error that says where, never a crash or a runaway descent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/kellum/lum_script.h"

namespace {

// Aborts because a fuzzing run counts as failed when the process dies; unlike assert, this still
// works when NDEBUG is defined.
void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

int Lines(std::string_view text) {
  int lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

void CheckElement(const kellum::LumElement& element, int depth, int lines) {
  // Checked before descending, so this recursion is itself bounded by the parser's limit.
  Check(depth <= kellum::kMaxLumDepth, "blocks nest no deeper than the limit");
  Check(!element.kind.empty(), "every element has a kind");
  Check(element.position.line >= 1 && element.position.line <= lines && element.position.column >= 1,
        "an element's position lies in the script");
  // A block may be empty, so hasBlock may be true with no children, but not the reverse.
  Check(element.hasBlock || element.children.empty(), "only a block has children");
  std::set<std::string> names;
  for (const kellum::LumAttribute& attribute : element.attributes) {
    Check(names.insert(attribute.name).second, "attribute names are unique");
    // Compares addresses: Find must return this very attribute's value, not an equal one
    // elsewhere. That holds for a whole list only if names are unique, hence the check above.
    Check(element.Find(attribute.name) == &attribute.value, "Find answers the attribute's value");
  }
  for (const kellum::LumElement& child : element.children) CheckElement(child, depth + 1, lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const kellum::LumParseResult parsed = kellum::ParseLumScript(script);
  const int lines = Lines(script);
  if (parsed.layout) {
    Check(!parsed.layout->name.empty(), "a layout has a name");
    // The root view counts as depth 1.
    CheckElement(parsed.layout->view, 1, lines);
  } else {
    Check(!parsed.error.message.empty(), "an error says what is wrong");
    Check(parsed.error.position.line >= 1 && parsed.error.position.line <= lines && parsed.error.position.column >= 1,
          "an error's position lies in the script");
    Check(parsed.error.Describe().find(parsed.error.message) != std::string::npos, "the description holds the message");
  }
  // A pure function of the bytes.
  const kellum::LumParseResult again = kellum::ParseLumScript(script);
  // Catches state carried over from the first parse into the second.
  Check(again.layout.has_value() == parsed.layout.has_value() && again.error.message == parsed.error.message,
        "the same bytes parse the same");
  return 0;
}
