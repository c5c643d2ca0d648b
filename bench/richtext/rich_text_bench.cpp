// Rich text laid out in rows of 300 points: one element of a long CJK text, in a system font (by
// family name) and in a TTF file, at several lengths. The time per layout should grow in proportion
// to the text; "held_MB" is what the layout leaves on the heap until the frame ends (its rows and
// whatever it made to measure them).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "2d/CCFontFreeType.h"
#include "cocos2d.h"
#include "ui/UIRichText.h"

using namespace cocos2d;

namespace {

const char* const kFamily = "WenQuanYi Micro Hei";

void setUp()
{
    static bool done = [] {
        Director::getInstance()->setOpenGLView(GLView::createNull("bench", Size(960, 640)));
        return true;
    }();
    (void)done;
}

std::string cjkText(size_t bytes)
{
    static const char* const kTen[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    std::string s;
    for (size_t i = 0; s.size() < bytes; ++i) s += kTen[i % 10];
    return s;
}

size_t heapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void layout(benchmark::State& state, bool systemFont)
{
    setUp();
    const std::string font = systemFont ? std::string(kFamily) : FontFreeType::findSystemFontFile(kFamily);
    const std::string text = cjkText(size_t(state.range(0)) * 1024);
    double held = 0;
    for (auto _ : state) {
        AutoreleasePool pool;
        auto* rich = ui::RichText::create();
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(300, 100));
        rich->pushBackElement(ui::RichElementText::create(0, Color3B::WHITE, 255, text, font, 20));
        const size_t before = heapInUse();
        rich->formatText();
        held = double(heapInUse() - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(rich->getContentSize());
    }
    state.counters["held_MB"] = held;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_SystemFontLayout(benchmark::State& state) { layout(state, true); }
void BM_TtfLayout(benchmark::State& state) { layout(state, false); }

} // namespace

// Text length in KB.
BENCHMARK(BM_SystemFontLayout)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TtfLayout)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
