// The connection's readers: VM Service frames and the flutter tool's output.
#include <QByteArray>
#include <QString>

#include <algorithm>

#include "connection/JsonRpcClient.h"
#include "connection/OutputLines.h"
#include "connection/ToolOutput.h"
#include "fuzz/FuzzTargets.h"

namespace tevra::fuzz {

int rpcMessage(const std::uint8_t *data, std::size_t size)
{
    // Qt hands the client text frames as QString, decoded from UTF-8.
    const RpcFrame frame = readRpcFrame(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (frame.kind == RpcFrame::Kind::reply && frame.errorCode) {
        const RpcError error(QStringLiteral("getVM"), *frame.errorCode, frame.errorMessage, frame.errorDetails);
        if (error.code() != *frame.errorCode)
            violated("an error reply changes its code");
    }
    return 0;
}

int devicesOutput(const std::uint8_t *data, std::size_t size)
{
    try {
        const DeviceListing listing =
            readDeviceListing(QString::fromLocal8Bit(reinterpret_cast<const char *>(data), qsizetype(size)));
        if ((listing.outcome == DeviceListing::Outcome::devices) == listing.devices.isEmpty())
            violated("a device listing's outcome disagrees with its devices");
    } catch (const std::invalid_argument &) {
    }
    return 0;
}

int runOutput(const std::uint8_t *data, std::size_t size)
{
    // The first byte decides where the stream is cut into chunks, as pipes
    // deliver it: line endings and UTF-8 sequences may straddle two reads.
    if (size == 0)
        return 0;
    const std::size_t chunk = std::size_t(data[0]) + 1;
    OutputLines lines;
    DebugPortValues values;
    const auto read = [&values](const QStringList &complete) {
        for (const QString &line : complete) {
            if (line.size() > OutputLines::kMaxLineLength)
                violated("a line is longer than the limit");
            if (!line.trimmed().startsWith(QLatin1Char('[')))
                continue;
            try {
                readDebugPortEvents(line, values);
            } catch (const EventFormatError &) {
            }
        }
    };
    for (std::size_t at = 1; at < size; at += chunk) {
        const std::size_t length = std::min(chunk, size - at);
        read(lines.feed(QByteArray::fromRawData(reinterpret_cast<const char *>(data + at), qsizetype(length))));
    }
    read(lines.finish());
    return 0;
}

} // namespace tevra::fuzz
