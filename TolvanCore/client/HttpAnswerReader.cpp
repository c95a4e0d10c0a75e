#include "TolvanCore/client/HttpAnswerReader.h"

#include <optional>
#include <string>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace tolvan {
namespace {

namespace http = boost::beast::http;
using Parser = http::response_parser<http::string_body>;

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

[[noreturn]] void throwParseError(const boost::system::error_code& error) {
    if (error == http::error::body_limit || error == http::error::header_limit)
        throw TransportError("the answer is too long");
    throw TransportError("unreadable answer: " + error.message());
}

}  // namespace

struct HttpAnswerReader::Impl {
    std::size_t maxAnswerBytes;
    std::optional<Parser> parser;
    std::string pending;  // bytes the parser has not taken yet
    bool gotAnything = false;
    bool done = false;

    void restart() {
        parser.emplace();
        // The header goes in on its own: parsing it together with the first
        // body bytes would drop the body-limit check of a declared length,
        // and the body would then reserve whatever length the box declared.
        parser->eager(false);
        parser->header_limit(kMaxHeaderBytes);
        parser->body_limit(static_cast<std::uint64_t>(maxAnswerBytes));
    }

    // Hands pending bytes to the parser until it needs more or is done.
    void drain() {
        while (!pending.empty() && !done) {
            boost::system::error_code error;
            const std::size_t used = parser->put(boost::asio::buffer(pending), error);
            pending.erase(0, used);
            if (error && error != http::error::need_more) throwParseError(error);
            if (parser->is_header_done() && !parser->eager()) {
                const auto declared = parser->content_length();
                if (declared && *declared > maxAnswerBytes) throw TransportError("the answer is too long");
                parser->eager(true);
            }
            if (parser->is_done()) {
                const int status = static_cast<int>(parser->get().result_int());
                if (status >= 200 || status == 101) {
                    done = true;
                    return;
                }
                // An informational answer precedes the real one on the same connection.
                restart();
                continue;
            }
            if (error == http::error::need_more || used == 0) return;
        }
    }
};

HttpAnswerReader::HttpAnswerReader(std::size_t maxAnswerBytes) : impl_(std::make_unique<Impl>()) {
    impl_->maxAnswerBytes = maxAnswerBytes;
    impl_->restart();
}

HttpAnswerReader::~HttpAnswerReader() = default;

bool HttpAnswerReader::feed(std::string_view bytes) {
    if (impl_->done) return true;
    if (!bytes.empty()) impl_->gotAnything = true;
    impl_->pending.append(bytes);
    impl_->drain();
    return impl_->done;
}

void HttpAnswerReader::endOfStream() {
    if (impl_->done) return;
    if (!impl_->gotAnything) throw TransportError("the connection was lost before the box answered");
    boost::system::error_code error;
    impl_->parser->put_eof(error);
    if (error || !impl_->parser->is_done())
        throw TransportError("the connection was lost before the answer was complete");
    impl_->done = true;
}

bool HttpAnswerReader::isDone() const { return impl_->done; }

HttpResponse HttpAnswerReader::take() {
    http::response<http::string_body> message = impl_->parser->release();
    HttpResponse response;
    response.status = static_cast<int>(message.result_int());
    for (const auto& field : message)
        response.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    response.body = std::move(message.body());
    return response;
}

}  // namespace tolvan
