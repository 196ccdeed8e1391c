#pragma once

#include "platform/Problem.h"

#include <optional>
#include <utility>

namespace tarnwood {

// What a function that makes something returns: the value it made, or the
// Problem that kept it from making one (see Problem.h).
template <typename T> class Result {
public:
    Result(T value) : value(std::move(value)) {}
    // `problem` is not empty.
    Result(Problem problem) : problem(std::move(problem)) {}

    // True when there is a value.
    explicit operator bool() const { return value.has_value(); }
    // The value; only when there is one.
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
    // Why there is no value; empty when there is one.
    const Problem& Why() const { return problem; }

private:
    std::optional<T> value;
    Problem problem;
};

}
