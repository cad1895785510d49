// An allocator hook: while a FailingNew lives, operator new on its thread
// throws std::bad_alloc once the given number of allocations has succeeded.
// Linking failing_new.cpp replaces the global operator new of the executable.
#ifndef TESTS_ROBUSTNESS_FAILING_NEW_H
#define TESTS_ROBUSTNESS_FAILING_NEW_H

namespace tallyreel::testing {

class FailingNew {
 public:
  explicit FailingNew(long succeedFirst);
  ~FailingNew();
  FailingNew(const FailingNew&) = delete;
  FailingNew& operator=(const FailingNew&) = delete;

  // Whether an allocation was refused.
  bool Failed() const;
};

}  // namespace tallyreel::testing

#endif
