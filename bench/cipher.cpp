// Speed of the cipher utility: the streaming contexts over a buffer (bytes per second, triple DES
// beside single DES), the text operation as the identity line uses it, and a whole file through the
// fixed buffers of the file operation.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/TempFiles.h"
#include "service/TripleDes.h"

namespace {

// Times one whole message per pass: init, update, final. Ctx comes first in the parameter list
// because callers must name it; the six functions are deduced from the arguments. The context is
// set up and keyed once before the loop, so the cost of setting the key stays out of the figure.
template <class Ctx, class SetContext, class SetKey, class Init, class Update, class Final>
void Stream(benchmark::State& state, size_t keyLength, SetContext setContext, SetKey setKey, Init init,
            Update update, Final final)
{
    const size_t n = static_cast<size_t>(state.range(0));
    // PKCS5 padding adds 1 to 8 bytes to reach a whole 8-byte block, so 64 bytes in give 72 out;
    // the 16 spare bytes cover that.
    std::vector<uint8_t> in(n, 0x5A), out(n + 16);
    std::vector<uint8_t> key(keyLength);
    // The bytes climb by 7 from 0x31, to 210 at i = 23, so none wraps. A 24-byte key's three parts
    // start at 0x31, 0x69 and 0xA1; were they equal, triple DES would give single DES's result.
    for (size_t i = 0; i < keyLength; ++i) key[i] = static_cast<uint8_t>(0x31 + 7 * i);
    Ctx ctx;
    setContext(TDES_MODE_CBC, TDES_PAD_PKCS5, key.data(), &ctx);
    setKey(key.data(), keyLength, &ctx);
    for (auto _ : state) {
        size_t a = 0, b = 0;
        init(&ctx);
        update(&ctx, in.data(), n, out.data(), &a);
        // The last bytes go right behind the a bytes update reported, so update must run first.
        final(&ctx, out.data() + a, &b);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_TripleDesCbcStream(benchmark::State& state)
{
    Stream<TripleDesContext>(state, 24, TripleDesSetContext, TripleDesSetKey, TripleDesEncryptInit,
                             TripleDesEncryptUpdate, TripleDesEncryptFinal);
}
// 64 bytes are 8 blocks and one of padding, so the cost per message shows; 64 KiB is 8192 blocks
// and one, nearly all of it cipher work.
BENCHMARK(BM_TripleDesCbcStream)->Arg(64)->Arg(64 * 1024);

void BM_SingleDesCbcStream(benchmark::State& state)
{
    Stream<SingleDesContext>(state, 8, SingleDesSetContext, SingleDesSetKey, SingleDesEncryptInit,
                             SingleDesEncryptUpdate, SingleDesEncryptFinal);
}
BENCHMARK(BM_SingleDesCbcStream)->Arg(64)->Arg(64 * 1024);

// A line of the identity's length, enciphered into hexadecimal.
void BM_TripleDesCbcText(benchmark::State& state)
{
    const char* line = "caller,192.0.2.2,02:FC:00:00:00:01,4A3B-12CD";
    std::vector<char> out(CipherTextBufferSize(line));
    for (auto _ : state) benchmark::DoNotOptimize(TripleDesCbcText("caller", line, out.data(), out.size(), 1));
}
BENCHMARK(BM_TripleDesCbcText);

void BM_TripleDesCryptFile(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    // mkstemp writes the chosen name over the X's, so it needs this string's own buffer; in points
    // into it, and name must stay unchanged while in is used.
    std::string name = benchfiles::TempPath("lumo-bench-cipher-in-XXXXXX");
    char* in = name.data();
    const int fd = ::mkstemp(in);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    const std::vector<char> data(n, 'x');
    // After SkipWithError the loop below runs no passes, but control still reaches the removal of
    // the files at the end.
    if (::write(fd, data.data(), n) != static_cast<ssize_t>(n)) state.SkipWithError("cannot write");
    ::close(fd);
    const std::string out = std::string(in) + ".enc";
    for (auto _ : state)
        benchmark::DoNotOptimize(TripleDesCryptFile(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "bench-key", in, out.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
    std::remove(in);
    std::remove(out.c_str());
}
BENCHMARK(BM_TripleDesCryptFile)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
