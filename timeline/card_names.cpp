/*
 * Gives each card name its single definition, so its address is the same in every source file that
 * uses it; names whose text begins with a digit swap the parts in their identifier.
 */
#include "timeline/card_names.h"

namespace tallyreel::cards {

const char splice[]     = "splice";
const char rolllen[]    = "rolllen";
const char piccolreel[] = "piccolreel";
const char oooo2[]      = "oooo2";
const char oooo[]       = "oooo";
const char head[]       = "head";
const char planet[]     = "planet";
const char picture[]    = "picture";
const char quorrel[]    = "quorrel";
const char xxxx[]       = "xxxx";
const char sound16[]    = "16sound";
const char sound35[]    = "35sound";
const char start[]      = "start";
const char cf[]         = "cf";
const char m35[]        = "m35";

}  // namespace tallyreel::cards
