#pragma once

#include <cstddef>

namespace selvane::test
{
/** Counts calls of the global operator new (every form) made on the calling
    thread while an instance is alive. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();
    size_t count() const;

private:
    size_t startCount;
};

/** While alive, the `allowed`+1-th operator new on this thread throws std::bad_alloc. */
class ScopedAllocationFailure
{
public:
    explicit ScopedAllocationFailure (size_t allowed);
    ~ScopedAllocationFailure();
};
} // namespace selvane::test
