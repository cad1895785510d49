// What a step gives back: its value, or one printable line saying why there
// is none. A step that makes nothing answers Result<void>.
//
//   Result<Thing> Make(...) { if (bad) return Failure{"cannot make a thing"}; return thing; }
//   Result<Thing> made = Make(...);
//   if (!made) return made.failure();  // passed on as it is
//   Use(*made);
#ifndef TESSALY_BASE_RESULT_H
#define TESSALY_BASE_RESULT_H

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tessaly {

// The reason alone, which every Result takes in place of its value.
struct Failure {
  std::string why;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : held_(std::in_place_index<1>, std::move(failure)) {}

  explicit operator bool() const { return held_.index() == 0; }

  T& operator*() & { return std::get<0>(held_); }
  const T& operator*() const& { return std::get<0>(held_); }
  T&& operator*() && { return std::get<0>(std::move(held_)); }
  T* operator->() { return &std::get<0>(held_); }
  const T* operator->() const { return &std::get<0>(held_); }

  // Only when there is no value.
  const std::string& why() const { return std::get<1>(held_).why; }
  Failure failure() const { return std::get<1>(held_); }

 private:
  std::variant<T, Failure> held_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)) {}

  explicit operator bool() const { return !failure_; }
  const std::string& why() const { return failure_->why; }
  Failure failure() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};

}  // namespace tessaly

#endif
