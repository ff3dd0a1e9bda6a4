/*
 * Replaces every global operator new and delete for the test binary. All allocating forms go
 * through malloc or aligned_alloc, and all deletes call free. Thread-local state means only the
 * calling thread is counted or made to fail. ScopedAllocationCounter raises a counting depth and
 * subtracts a snapshot. ScopedAllocationFailure arms a countdown that the plain forms check before
 * allocating.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local size_t allocations = 0;
// This is a depth rather than a flag, so nested counters keep counting until the outermost one
// ends.
thread_local int counting = 0;
// A value of -1 means no failure is armed. Otherwise it holds the number of allocations still
// allowed.
thread_local long long failCountdown = -1;

void* allocate (std::size_t size)
{
    if (counting > 0)
        ++allocations;

    if (failCountdown == 0)
        throw std::bad_alloc();
    if (failCountdown > 0)
        --failCountdown;

    // A zero-byte request asks malloc for one byte, so new still gets a usable, distinct pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting > 0)
        ++allocations;

    const auto a = static_cast<std::size_t> (alignment);
    // The size is rounded up to a multiple of the alignment, which aligned_alloc needs. For
    // example, 40 bytes at 32 becomes 64.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// The nothrow forms turn any throw into nullptr, including an injected failure.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace selvane::test
{
ScopedAllocationCounter::ScopedAllocationCounter() : startCount (allocations) { ++counting; }
ScopedAllocationCounter::~ScopedAllocationCounter() { --counting; }
size_t ScopedAllocationCounter::count() const { return allocations - startCount; }

// For example, allowed 2 lets two allocations through and the third throws. That failed call is
// still counted. The destructor disarms the countdown rather than restoring a previous one.
ScopedAllocationFailure::ScopedAllocationFailure (size_t allowed) { failCountdown = static_cast<long long> (allowed); }
ScopedAllocationFailure::~ScopedAllocationFailure() { failCountdown = -1; }
} // namespace selvane::test
