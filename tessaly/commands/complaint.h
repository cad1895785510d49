// How tessaly speaks up on standard error: one line, "tessaly: " and the
// reason, whoever found it.
#ifndef TESSALY_COMMANDS_COMPLAINT_H
#define TESSALY_COMMANDS_COMPLAINT_H

#include <string>
#include <string_view>

namespace tessaly {

// Prints "tessaly: <line>".
void Tell(std::string_view line);

// Why the exception being handled ended a command, in one line: "memory ran
// out" for an allocation that failed, "the module failed: ..." for the module's
// error. Only inside a catch block.
std::string CurrentFailure();

// Tells why, and answers the exit code the command ends with.
int Complain(int exitCode, std::string_view why);

// Whether all the command wrote on standard output so far reached it: an
// answer that could not be written (a full disk, a closed pipe) is a
// failure, told once, by the first to ask.
bool AnswerWritten();

}  // namespace tessaly

#endif
