/*
 * Checks that building a FontShelf from a list with one path that doesn't exist throws a
 * std::runtime_error whose message contains that path.
 */
#include "tools/artgen/font_shelf.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tallyreel::artgen {
namespace {

TEST(FontShelf, AMissingFontFileIsAnErrorNamingIt) {
  TypefaceFiles files = StandardTypefaceFiles();
  files[2] = "/nonexistent/fonts/Nowhere-Bold.otf";
  try {
    const FontShelf shelf(files);
    FAIL() << "loaded a shelf with a missing font";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/fonts/Nowhere-Bold.otf"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace tallyreel::artgen
