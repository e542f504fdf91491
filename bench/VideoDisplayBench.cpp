// Showing video frames of a call at camera sizes: a frame handed to the
// chat's video window and painted, beside a plain QImage scale of the same
// bits into a picture of the window's size. The window's handover must not
// allocate: its own operator new counts every allocation of the program, so
// this benchmark runs as a program of its own.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/chat/CVideoDisplayWnd.h"
#include "core/ClientUtility.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

// The size of a participant's picture box in the shipped skin's large
// layout is near this.
constexpr QSize kWindowSize(160, 120);

std::vector<std::uint8_t> description(int width, int height) {
    std::vector<std::uint8_t> bytes(kVideoFrameDescriptionBytes, 0);
    const auto put = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    };
    put(0, 40);
    put(4, std::uint32_t(width));
    put(8, std::uint32_t(height));
    bytes[12] = 1;
    bytes[14] = 24;
    return bytes;
}

std::vector<std::uint8_t> frameBits(int width, int height, int seed) {
    const std::size_t stride = ((std::size_t(width) * 24 + 31) / 32) * 4;
    std::vector<std::uint8_t> bits(stride * std::size_t(height));
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = std::uint8_t(i * 7 + std::size_t(seed));
    return bits;
}

void BM_VideoWindowFrame(benchmark::State& state) {
    bench::WidgetApplication();
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::vector<std::uint8_t> header = description(width, height);
    const std::vector<std::uint8_t> frames[] = {frameBits(width, height, 1),
                                                frameBits(width, height, 2)};
    CVideoDisplayWnd window(nullptr, QSize());
    window.resize(kWindowSize);
    window.show();
    window.SetFrame(header, frames[0].data(), frames[0].size());
    QCoreApplication::processEvents();
    window.repaint();
    const std::size_t capacity = window.GetFrameBufferCapacity();
    const std::uint8_t* buffer = window.GetFrameBufferData();

    long long handoverAllocations = 0;
    long long cycleAllocations = 0;
    std::size_t index = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t>& bits = frames[++index % 2];
        const long long before = g_allocations.load();
        window.SetFrame(header, bits.data(), bits.size());
        const long long handedOver = g_allocations.load();
        QCoreApplication::processEvents();
        cycleAllocations += g_allocations.load() - before;
        handoverAllocations += handedOver - before;
    }
    // A frame that comes while the last repaint still waits is only copied.
    window.SetFrame(header, frames[0].data(), frames[0].size());
    long long copyAllocations = g_allocations.load();
    for (int i = 0; i < 100; ++i)
        window.SetFrame(header, frames[i % 2].data(), frames[i % 2].size());
    copyAllocations = g_allocations.load() - copyAllocations;
    QCoreApplication::processEvents();

    // What one turn of the event loop costs with nothing to do, for scale:
    // the allocations of a shown frame beyond these are the paint's.
    long long idleLoopAllocations = g_allocations.load();
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    idleLoopAllocations = g_allocations.load() - idleLoopAllocations;

    if (copyAllocations != 0)
        state.SkipWithError("copying a frame allocated");
    if (window.GetFrameBufferCapacity() != capacity || window.GetFrameBufferData() != buffer)
        state.SkipWithError("the frame buffer was replaced");
    const double frames_ = double(state.iterations());
    state.counters["copy_allocs_per_frame"] = double(copyAllocations) / 100.0;
    state.counters["handover_allocs_per_frame"] = double(handoverAllocations) / frames_;
    state.counters["allocs_per_shown_frame"] = double(cycleAllocations) / frames_;
    state.counters["allocs_per_idle_loop"] = double(idleLoopAllocations) / 100.0;
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainQImageScale(benchmark::State& state) {
    bench::WidgetApplication();
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::size_t stride = ((std::size_t(width) * 24 + 31) / 32) * 4;
    const std::vector<std::uint8_t> frames[] = {frameBits(width, height, 1),
                                                frameBits(width, height, 2)};
    QImage target(kWindowSize, QImage::Format_RGB32);
    const QRect fitted =
        FitRectKeepAspect(QSize(width, height), QRect(QPoint(), kWindowSize), kFitAlignCentre);
    std::size_t index = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t>& bits = frames[++index % 2];
        const QImage frame(bits.data(), width, height, qsizetype(stride), QImage::Format_BGR888);
        const QImage scaled =
            frame.scaled(fitted.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::white);
        painter.drawImage(fitted.topLeft(), scaled);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_VideoWindowFrame)->Args({320, 240})->Args({640, 480});
BENCHMARK(BM_PlainQImageScale)->Args({320, 240})->Args({640, 480});

BENCHMARK_MAIN();
