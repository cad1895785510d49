// The title cards the timeline names. Each is one process-wide text, so two
// plans that show the same card hold the same pointer, and the frame identity
// may stand for a card by its address.
#ifndef TIMELINE_CARD_NAMES_H
#define TIMELINE_CARD_NAMES_H

namespace tallyreel::cards {

extern const char splice[];
extern const char rolllen[];
extern const char piccolreel[];
extern const char oooo2[];
extern const char oooo[];
extern const char head[];
extern const char planet[];
extern const char picture[];
extern const char quorrel[];
extern const char xxxx[];
extern const char sound16[];  // "16sound"
extern const char sound35[];  // "35sound"
extern const char start[];
extern const char cf[];
extern const char m35[];

}  // namespace tallyreel::cards

#endif
