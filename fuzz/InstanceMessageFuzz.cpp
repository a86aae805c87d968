// What the running instance reads from its socket: arbitrary bytes, arriving in arbitrary pieces.
// Whatever arrives, the reader ends in one of its states with only well-formed URLs; the pieces a
// message comes in change nothing a whole message would not; a finished message keeps what it
// took, whatever comes after; and the launch's own encoding always reads back as it was written.

#include "FuzzSupport.h"
#include "core/shell/InstanceMessage.h"
#include "core/shell/UrlAction.h"

#include <algorithm>
#include <cstdint>

namespace scrivio {
namespace {

using InstanceMessage::Reader;
using State = Reader::State;

[[noreturn]] void broken(const QString& rule, const QByteArray& input)
{
    fuzz::fail("instance message", rule,
               QStringLiteral("bytes (percent-encoded): ") + QString::fromLatin1(input.left(512).toPercentEncoding()));
}

void checkTaken(const Reader& reader, const QByteArray& input)
{
    if (reader.urls().size() > InstanceMessage::maxUrls)
        broken(QStringLiteral("at most 32 URLs"), input);
    for (const QString& url : reader.urls()) {
        if (url.size() > maxUrlLength)
            broken(QStringLiteral("no URL longer than the longest allowed"), input);
        if (std::any_of(url.begin(), url.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
            broken(QStringLiteral("no control characters in a URL"), input);
    }
    if (reader.state() == State::junk && reader.problem().isEmpty())
        broken(QStringLiteral("a dropped message says why"), input);
}

// The input's first two bytes say where it is cut into pieces; every piece is fed as it comes.
Reader fedInPieces(const QByteArray& input, uint8_t cut, uint8_t stride)
{
    Reader reader;
    qsizetype at = 0;
    qsizetype piece = 1 + cut % 64;
    while (at < input.size()) {
        reader.feed(QByteArrayView(input).sliced(at, std::min(piece, input.size() - at)));
        at += piece;
        piece = 1 + (piece * 7 + stride) % 97;
    }
    return reader;
}

} // namespace
} // namespace scrivio

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scrivio::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace scrivio;
    if (size < 2)
        return 0;
    const QByteArray input = fuzz::bytes(data + 2, size - 2);

    Reader whole;
    whole.feed(input);
    checkTaken(whole, input);
    const Reader pieces = fedInPieces(input, data[0], data[1]);
    checkTaken(pieces, input);
    // A message that reads whole reads the same in pieces; pieces find junk only where a whole
    // read does too (a whole read may find more: bytes after a complete message).
    if (whole.state() == State::complete &&
        (pieces.state() != State::complete || pieces.urls() != whole.urls() || pieces.reopen() != whole.reopen()))
        broken(QStringLiteral("the pieces a message comes in change nothing"), input);
    if (pieces.state() == State::junk && whole.state() != State::junk)
        broken(QStringLiteral("junk in pieces is junk whole"), input);

    // A complete message keeps what it took, whatever bytes follow.
    Reader done;
    if (done.feed("url scrivio://timer\nreopen\n\n") != State::complete)
        broken(QStringLiteral("a good message completes"), input);
    done.feed(input);
    if (done.state() != State::complete || done.urls() != QStringList{QStringLiteral("scrivio://timer")} ||
        !done.reopen())
        broken(QStringLiteral("bytes after a complete message change nothing"), input);

    // The URLs a launch hands over, taken from the input as text, read back as written.
    QStringList urls = QString::fromUtf8(input).split(QChar(u'\x01'));
    if (data[0] & 1)
        urls.clear();
    const QByteArray message = InstanceMessage::encode(urls);
    Reader back;
    if (back.feed(message) != State::complete)
        broken(QStringLiteral("what a launch writes reads back complete"), input);
    checkTaken(back, input);
    if (urls.isEmpty() != back.reopen() || back.urls().size() > urls.size() ||
        (!back.urls().isEmpty() && InstanceMessage::encode(back.urls()) != message))
        broken(QStringLiteral("what a launch writes reads back as written"), input);
    return 0;
}
