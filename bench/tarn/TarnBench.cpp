// The full-screen keyboard's speed goals: loading a full word list of
// 262,144 words from the device, a completion that finds nothing in it,
// typing into the line editor with the shipped list, and a quarter turn of
// a high-resolution (480 x 640) picture.
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "tarn/LearnedWords.h"
#include "tarn/LineEditor.h"
#include "tarn/PictureTurn.h"
#include "tarn/WordStore.h"
#include "tarn/WordSuggester.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// 262,144 distinct words of 3 to 10 letters, all beginning with "w" or, when
// mixed is set, with letters from "a" to "v".
std::string FullWordList(bool mixed) {
    std::string bytes;
    for (int32_t i = 0; i < tarn::WordStore::kMaxWords; ++i) {
        std::u16string word(1, mixed ? static_cast<char16_t>(u'a' + i % 22) : u'w');
        for (int32_t n = i; n > 0 || word.size() < 3; n /= 26) {
            word.push_back(static_cast<char16_t>(u'a' + n % 26));
        }
        word.resize(std::min<size_t>(word.size(), 10));
        word += u"\r\n";
        for (char16_t c : word) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
    }
    return bytes;
}

void BM_LoadFullWordList(benchmark::State& state) {
    platform::Device device;
    device.MakeCurrent();
    device.files().WriteFile(u"\\words.dic", FullWordList(true));
    tarn::WordStore store;
    for (auto _ : state) {
        store.Load(u"\\words.dic");
        benchmark::DoNotOptimize(store.Count());
    }
    state.counters["words"] = store.Count();
}
BENCHMARK(BM_LoadFullWordList)->Unit(benchmark::kMillisecond);

// The same list already in memory: the store's own share of loading.
void BM_ParseFullWordList(benchmark::State& state) {
    const std::string bytes = FullWordList(true);
    tarn::WordStore store;
    for (auto _ : state) {
        store.Parse(bytes);
        benchmark::DoNotOptimize(store.Count());
    }
    state.counters["words"] = store.Count();
}
BENCHMARK(BM_ParseFullWordList)->Unit(benchmark::kMillisecond);

void BM_LoadShippedEnglishList(benchmark::State& state) {
    platform::Device device;
    device.MakeCurrent();
    device.files().ImportHostFile(QUILLET_DATA_DIR "/tarn/english.dic", u"\\english.dic");
    tarn::WordStore store;
    for (auto _ : state) {
        store.Load(u"\\english.dic");
        benchmark::DoNotOptimize(store.Count());
    }
    state.counters["words"] = store.Count();
}
BENCHMARK(BM_LoadShippedEnglishList)->Unit(benchmark::kMillisecond);

// No word begins like the prefix: state.range(0) 1 when every word shares
// its first letter (each word is compared further), 0 when none does.
void BM_CompleteWithoutHit(benchmark::State& state) {
    tarn::WordStore store;
    const bool sameFirstLetter = state.range(0) == 1;
    store.Parse(FullWordList(!sameFirstLetter));
    const std::u16string prefix = sameFirstLetter ? u"wzzzz" : u"zq";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Complete(prefix));
    }
    state.counters["words"] = store.Count();
}
BENCHMARK(BM_CompleteWithoutHit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One typed character in the line editor with the shipped English list,
// completion and autotext on, up to its repaint: the keys of an everyday
// sentence, typed over and over. state.range(0) letters without a blank
// stand before the caret first (0 for an empty line).
void BM_TypeIntoTheEditor(benchmark::State& state) {
    platform::Device device;
    device.MakeCurrent();
    device.files().ImportHostFile(QUILLET_DATA_DIR "/tarn/english.dic", u"\\words.dic");
    device.files().ImportHostFile(QUILLET_DATA_DIR "/tarn/autotext.txt", u"\\autotext.txt");
    tarn::LineEditor editor;
    editor.SetOptions({1, 2, 1, 1});
    editor.SetFont(u"DejaVu Sans", 20);
    editor.Create({2, 2, 237, 29}, platform::kNoWindow, 0, u"\\words.dic");
    editor.AppendText(std::u16string(static_cast<size_t>(state.range(0)), u'w'));
    editor.SetSelection(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(0)), false);
    device.loop().RunUntilIdle();
    const std::u16string sentence =
        u"Then we went out for a walk along the river before the rain came back. ";
    size_t next = 0;
    for (auto _ : state) {
        editor.Type(sentence[next]);
        device.loop().RunUntilIdle();
        next = (next + 1) % sentence.size();
        if (next == 0) {
            state.PauseTiming();
            // The sentence's own text goes again; the letters before stay.
            const auto keep = static_cast<int32_t>(state.range(0));
            editor.SetSelection(keep, static_cast<int32_t>(editor.text().size()), false);
            editor.Type(u'\b');
            device.loop().RunUntilIdle();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TypeIntoTheEditor)->Arg(0)->Arg(16000)->Unit(benchmark::kMicrosecond);

// The suggestions after a key, with 262,144 shipped words and 20,000
// learned ones (used one to four times): the prefixes of the words of an
// everyday sentence, one after another, and a prefix no word begins with.
void BM_SuggestionUpdate(benchmark::State& state) {
    tarn::WordStore store;
    store.Parse(FullWordList(true));
    tarn::LearnedWords learned;
    for (int32_t i = 0; static_cast<size_t>(i) < tarn::LearnedWords::kMaxWords; ++i) {
        std::u16string word(1, static_cast<char16_t>(u'a' + i % 22));
        for (int32_t n = i; n > 0; n /= 26) {
            word.push_back(static_cast<char16_t>(u'a' + n % 26));
        }
        word += u"ed";
        for (int32_t use = 0; use <= i % 4; ++use) {
            learned.Learn(word);
        }
    }
    std::vector<std::u16string> prefixes;
    if (state.range(0) == 1) {
        prefixes.emplace_back(u"zq");
    } else {
        for (std::u16string_view word : {u"then", u"we", u"went", u"out", u"for", u"a", u"walk", u"along"}) {
            for (size_t n = 1; n <= word.size(); ++n) {
                prefixes.emplace_back(word.substr(0, n));
            }
        }
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::Suggest(store, learned, prefixes[next]));
        next = (next + 1) % prefixes.size();
    }
    state.counters["words"] = store.Count();
    state.counters["learned"] = static_cast<double>(learned.Size());
}
BENCHMARK(BM_SuggestionUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TurnHighResolutionPicture(benchmark::State& state) {
    platform::Bitmap picture(480, 640);
    for (int32_t y = 0; y < 640; ++y) {
        for (int32_t x = 0; x < 480; ++x) {
            picture.SetPixel(x, y, platform::Rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9));
        }
    }
    const auto k = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        platform::Bitmap turned = tarn::TurnedBitmap(picture, k);
        benchmark::DoNotOptimize(turned.Data());
    }
}
BENCHMARK(BM_TurnHighResolutionPicture)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
