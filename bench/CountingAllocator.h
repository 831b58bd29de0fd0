// A counting allocator for the benchmark programs: replaces the global allocation functions so a benchmark can
// read how many heap allocations its frames make. Include it in exactly one source file of a program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Allocations made so far by this program, on every thread.
std::atomic<long long> allocationCount{0};
// Allocations made so far by the thread that reads it: the frame's own, apart from the writer and loader threads
// that run beside it.
thread_local long long threadAllocationCount = 0;

// Out of line: GCC would otherwise inline the replaced delete into its callers and take the free() of memory
// from the replaced new for a mismatched pair.
[[gnu::noinline]] void Release(void* memory) noexcept {
    std::free(memory);
}
} // namespace

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocationCount;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocationCount;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* memory) noexcept {
    Release(memory);
}
void operator delete[](void* memory) noexcept {
    Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    Release(memory);
}
