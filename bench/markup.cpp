// Markup colouring of the generated novel with 10,000 tagged spans (bold, emphasis and comments
// in turn), beside the same spans coloured naively: one format call each, outside an edit block.
#include "bench/RtfNovel.h"
#include "bench/WidgetBenchMain.h"
#include "editor/frmMain.h"
#include "platform/richtext/RichTextBox.h"

#include <benchmark/benchmark.h>


namespace {
// Caps the tagged spans; with one span per 20 words the cap is reached only if the text has at
// least 200,000 words.
constexpr int spans = 10000;

struct Tagged {
    QString text;
    struct Span {
        // start is where the word after the opening tag begins in text, and length is that word's
        // length. kind is 0 for bold, 1 for emphasis and 2 for comment.
        int start, length, kind;
    };
    QList<Span> spans;
};

// Every 20th word of the novel's text between tags.
const Tagged &taggedNovel()
{
    // Built once, from the plain text that a RichTextBox gives for the RTF novel.
    static const Tagged tagged = [] {
        RichTextBox box;
        box.setTextRTF(Novel::rtf(200000));
        const QStringList words = box.Text().split(u' ');
        static const char *const tags[3][2] = {{"<b>", "</b>"}, {"<em>", "</em>"}, {"<!--", "-->"}};
        Tagged made;
        for (int i = 0; i < words.size(); ++i) {
            if (i > 0)
                made.text += u' ';
            // Kinds rotate every 20 words: word 0 is bold, 20 emphasis, 40 comment, 60 bold again.
            const int kind = (i / 20) % 3;
            if (i % 20 == 0 && made.spans.size() < spans) {
                made.text += QLatin1String(tags[kind][0]);
                // The start is taken after the opening tag is appended, so the first span, after
                // "<b>", starts at 3.
                made.spans.append({int(made.text.size()), int(words[i].size()), kind});
                made.text += words[i] + QLatin1String(tags[kind][1]);
            } else {
                made.text += words[i];
            }
        }
        return made;
    }();
    return tagged;
}

frmMain &window()
{
    // Made once and never deleted, so every benchmark here shares one shown window.
    static frmMain *made = [] {
        auto *w = new frmMain;
        w->show();
        return w;
    }();
    return *made;
}

// Each run starts from the tagged text as typed, without colours; only the colouring is timed.
template<typename Colour>
void colourTaggedNovel(benchmark::State &state, Colour colour)
{
    const Tagged &tagged = taggedNovel();
    RichTextBox &box = *window().RichTextBox1();
    for (auto _ : state) {
        state.PauseTiming();
        // setText puts the tagged text back without colours, and layOutWhole lays it out, both
        // outside the timing.
        box.setText(tagged.text);
        layOutWhole(box);
        state.ResumeTiming();
        colour(box, tagged);
    }
    state.counters["spans"] = double(tagged.spans.size());
}

void BM_HighlightMarkup(benchmark::State &state)
{
    // HighlightMarkup finds the tags in the text itself, so the spans are not passed to it.
    colourTaggedNovel(state, [](RichTextBox &, const Tagged &) { window().controller().HighlightMarkup(); });
}

void BM_HighlightMarkupNaive(benchmark::State &state)
{
    colourTaggedNovel(state, [](RichTextBox &box, const Tagged &tagged) {
        for (const Tagged::Span &span : tagged.spans) {
            // Each span costs a selection and one or two format calls, with no edit block around
            // them.
            box.setSelStart(span.start);
            box.setSelLength(span.length);
            // Bold spans get colour 0 and are then made bold.
            box.setSelColor(span.kind == 2 ? MainWindowController::CommentColour
                            : span.kind == 1 ? MainWindowController::EmphasisColour
                                             : 0);
            if (span.kind == 0)
                box.setSelBold(true);
        }
    });
}
}

BENCHMARK(BM_HighlightMarkup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighlightMarkupNaive)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
