// The text cipher on transfer-sized blocks against the bare work it wraps:
// OpenSSL's SEED block function plus OpenSSL's Base64 of each 16-byte block
// into a buffer allocated once. The cipher layer should stay close to it.

#include <algorithm>
#include <vector>

#include <QByteArray>

#include "core/TextCipher.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/seed.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBlockSize = SEED_BLOCK_SIZE;
constexpr int kGroupLength = 24;
constexpr int kTransferBlock = 64 * 1024;

QByteArray TransferBlock() {
    QByteArray bytes(kTransferBlock, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    return bytes;
}

QByteArray CipherOfTransferBlock() {
    QByteArray cipher;
    SeedEncryptBuffer(TransferBlock(), cipher);
    return cipher;
}

SEED_KEY_SCHEDULE RawSchedule() {
    const unsigned char key[kBlockSize] = {0x4B, 0x12, 0x9E, 0x33, 0x70, 0x01, 0xC4, 0x58,
                                           0x2D, 0xF1, 0x66, 0x0A, 0xB9, 0x85, 0x17, 0xE2};
    SEED_KEY_SCHEDULE schedule;
    SEED_set_key(key, &schedule);
    return schedule;
}

void CipherLayerEncrypt(benchmark::State& state) {
    const QByteArray bytes = TransferBlock();
    for (auto _ : state) {
        QByteArray cipher;
        SeedEncryptBuffer(bytes, cipher);
        benchmark::DoNotOptimize(cipher.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void RawSeedBase64Encrypt(benchmark::State& state) {
    const QByteArray bytes = TransferBlock();
    const SEED_KEY_SCHEDULE schedule = RawSchedule();
    // EVP_EncodeBlock writes a terminating zero after each group.
    std::vector<unsigned char> out(bytes.size() / kBlockSize * kGroupLength + 1);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (auto _ : state) {
        unsigned char block[kBlockSize];
        unsigned char* group = out.data();
        for (int offset = 0; offset < bytes.size(); offset += kBlockSize) {
            SEED_encrypt(in + offset, block, &schedule);
            EVP_EncodeBlock(group, block, kBlockSize);
            group += kGroupLength;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void CipherLayerDecrypt(benchmark::State& state) {
    const QByteArray cipher = CipherOfTransferBlock();
    for (auto _ : state) {
        QByteArray bytes;
        const bool ok = SeedDecryptBuffer(cipher, bytes);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * kTransferBlock);
}

void RawSeedBase64Decrypt(benchmark::State& state) {
    const QByteArray cipher = CipherOfTransferBlock();
    const SEED_KEY_SCHEDULE schedule = RawSchedule();
    std::vector<unsigned char> out(kTransferBlock);
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    for (auto _ : state) {
        unsigned char decoded[kGroupLength];
        unsigned char* block = out.data();
        for (int offset = 0; offset < cipher.size(); offset += kGroupLength) {
            EVP_DecodeBlock(decoded, in + offset, kGroupLength);
            SEED_decrypt(decoded, block, &schedule);
            block += kBlockSize;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kTransferBlock);
}

// The fastest of the repetitions compares best on a busy machine.
double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

}  // namespace

BENCHMARK(RawSeedBase64Encrypt)->ComputeStatistics("min", Fastest);
BENCHMARK(CipherLayerEncrypt)->ComputeStatistics("min", Fastest);
BENCHMARK(RawSeedBase64Decrypt)->ComputeStatistics("min", Fastest);
BENCHMARK(CipherLayerDecrypt)->ComputeStatistics("min", Fastest);
