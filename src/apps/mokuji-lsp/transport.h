// Sending and receiving the framed JSON-RPC messages of the Language Server
// Protocol: a header with Content-Length, a blank line, the body. The
// framing is read here and nothing else; what the bodies say is the
// server's. A test can give the server any other Transport.
#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace mokuji::lsp {

// No message of the protocol comes near this; a larger one is skipped unread.
constexpr qint64 max_message_bytes = qint64(64) * 1024 * 1024;

struct Incoming {
    enum Kind {
        Message,    // body holds the message's bytes
        Bad_Header, // no Content-Length, or not a number: the bytes up to the next header are
                    // dropped
        Too_Large,  // Content-Length over max_message_bytes: its body was skipped
        End,        // the input closed
    };
    Kind kind = End;
    QByteArray body;
};

class Transport {
public:
    virtual ~Transport() = default;
    // The next message, waiting for it.
    virtual Incoming read() = 0;
    // Whether read() would return at once: a whole message (or the end) is
    // already there. Reads what has arrived without waiting.
    virtual bool ready() = 0;
    // Sends one message, already JSON; false when the output is gone.
    virtual bool write(const QByteArray &body) = 0;
    // After a body that was no JSON its length may have been wrong: drop
    // what follows up to the next header.
    virtual void resynchronise() = 0;
};

// The transport over two file descriptors (standard input and output).
class Stream_Transport : public Transport {
public:
    Stream_Transport(int in, int out);
    Incoming read() override;
    bool ready() override;
    bool write(const QByteArray &body) override;
    void resynchronise() override { resyncing_ = true; }

private:
    bool fill();           // waits for more input; false at its end
    bool fill_if_ready();  // takes what has arrived without waiting
    bool drop_to_header(); // without waiting
    bool skip_to_header();
    bool frame_buffered() const;

    int in_;
    int out_;
    QByteArray buffer_;
    bool ended_ = false;
    bool resyncing_ = false;
};

} // namespace mokuji::lsp
