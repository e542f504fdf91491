// The HTML static laying out a mebibyte of text that servers or peers could
// send as a popup message: tags left unclosed ("<FONT" without its ">", so
// every one of them is drawn as text), beside plain words of the same
// length, each laid out into the control's image. The unclosed tags should
// take at most three times as long as the plain text.

#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "skin/CXHTMLStatic.h"

namespace {

constexpr qsizetype kTextLength = qsizetype{1} << 20;

QString repeatedTo(const QString& piece) {
    QString text;
    text.reserve(kTextLength + piece.size());
    while (text.size() < kTextLength)
        text += piece;
    text.truncate(kTextLength);
    return text;
}

QString unclosedTags() {
    return repeatedTo(QStringLiteral("<FONT COLOR=\"Red\" "));
}

QString plainText() {
    return repeatedTo(QStringLiteral("plain words "));
}

void layOut(benchmark::State& state, const QString& text) {
    bench::WidgetApplication();
    CXHTMLStatic control;
    control.resize(320, 240);
    control.setAttribute(Qt::WA_DontShowOnScreen);
    control.show();
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        control.SetWindowText(text);
        control.render(&image);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_HtmlStaticUnclosedTags(benchmark::State& state) {
    layOut(state, unclosedTags());
}
BENCHMARK(BM_HtmlStaticUnclosedTags)->Unit(benchmark::kMillisecond);

void BM_HtmlStaticPlainText(benchmark::State& state) {
    layOut(state, plainText());
}
BENCHMARK(BM_HtmlStaticPlainText)->Unit(benchmark::kMillisecond);

}  // namespace
