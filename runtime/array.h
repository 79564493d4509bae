// Checked game arrays and the truncation helper.
//
// Game numbers are doubles; a number becomes an index by truncation toward zero, and every
// index is tested against the array's size. An index out of range ends the program through
// the array-range failure, which reports the array's sizes and the indexes used.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

// Truncation toward zero, where a game number becomes a pixel, an index, a slot or a count.
// Values beyond the int range saturate instead of overflowing.
inline int INT(double v) {
  if (!(v == v)) return 0;  // NaN
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Thrown instead of ending the program when a test has asked for it.
struct ArrayRangeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reports "<name>: index (i, j, k) outside sizes (a, b, c)" on standard error and ends the
// program with a non-zero status, or throws ArrayRangeError when ArrayRangeThrows is set.
[[noreturn]] void ArrayRangeFailure(const char* name, int dims, const int* sizes,
                                    const int* indexes);
// Tests set this to catch the failure instead of dying.
extern bool ArrayRangeThrows;

// What every game array shares: its elements, its name for the failure report, and whether
// DIM has sized it yet. Before DIM an array has no elements, so any access fails.
template <typename T, int Count>
class GameArrayStorage {
 public:
  explicit GameArrayStorage(const char* name) : name_(name) {}

  // Sizes the array and sets every element to its zero.
  void DIM() {
    items_.fill(T{});
    sized_ = true;
  }
  // Back to the program's start: no elements until the next DIM.
  void Undim() {
    items_.fill(T{});
    sized_ = false;
  }
  const char* Name() const { return name_; }

 protected:
  const char* name_;
  std::array<T, Count> items_{};
  bool sized_ = false;
};

// A one-index game array of N elements.
template <typename T, int N>
class GameArray : public GameArrayStorage<T, N> {
 public:
  using GameArrayStorage<T, N>::GameArrayStorage;

  int Size() const { return this->sized_ ? N : 0; }
  T& operator[](double index) { return this->items_[Check(index)]; }
  const T& operator[](double index) const { return this->items_[Check(index)]; }

 private:
  int Check(double index) const {
    int i = INT(index);
    if (i < 0 || i >= Size()) {
      int size = Size();
      ArrayRangeFailure(this->name_, 1, &size, &i);
    }
    return i;
  }
};

// A three-index game array (the arena: layout, column, row).
template <typename T, int A, int B, int C>
class GameArray3 : public GameArrayStorage<T, A * B * C> {
 public:
  using GameArrayStorage<T, A * B * C>::GameArrayStorage;

  T& operator()(double a, double b, double c) { return this->items_[Check(a, b, c)]; }
  const T& operator()(double a, double b, double c) const { return this->items_[Check(a, b, c)]; }

 private:
  int Check(double a, double b, double c) const {
    int idx[3] = {INT(a), INT(b), INT(c)};
    int sizes[3] = {this->sized_ ? A : 0, this->sized_ ? B : 0, this->sized_ ? C : 0};
    for (int d = 0; d < 3; ++d) {
      if (idx[d] < 0 || idx[d] >= sizes[d]) ArrayRangeFailure(this->name_, 3, sizes, idx);
    }
    return (idx[0] * B + idx[1]) * C + idx[2];
  }
};
