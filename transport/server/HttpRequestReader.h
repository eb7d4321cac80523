// Incremental reader of one HTTP/1.x request: the header section up to the
// empty line (CRLF or LF line ends), then exactly Content-Length bytes of
// body. Pure: bytes in, request or error status out; no sockets.
#ifndef VELA_SERVER_HTTPREQUESTREADER_H
#define VELA_SERVER_HTTPREQUESTREADER_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
  std::string method;
  std::string target;   // request-target as sent
  std::string path;     // its path: no scheme/authority, no query, no fragment
  std::string version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // in order, as sent
  std::string body;
};

struct HttpLimits {
  size_t maxHeaderBytes = 64 * 1024;
  size_t maxBodyBytes = 4 * 1024 * 1024;
};

class HttpRequestReader {
 public:
  enum State { NeedMore, Complete, Failed };

  explicit HttpRequestReader(const HttpLimits& limits = HttpLimits());

  // Ready for the next request on the connection; keeps small buffers'
  // storage. The rest of the previous one must have been taken.
  void Reset();

  // Takes the next bytes of the connection. Bytes after a complete request
  // (the start of a pipelined next one) are kept for TakeRest. Returns the
  // state afterwards.
  State Feed(const char* data, size_t size);
  State GetState() const { return state_; }

  // The HTTP status describing a failure: 400 unreadable, 411 body not
  // delimited by Content-Length, 413 body too large, 431 header section too
  // large, 505 unsupported version.
  int GetErrorStatus() const { return errorStatus_; }
  // True once the header section has been read.
  bool HeaderComplete() const { return headerEnd_ != 0; }
  // True when the client waits for "100 Continue" before sending its body.
  bool ExpectsContinue() const { return expectsContinue_; }
  // Body bytes still missing.
  size_t BodyBytesMissing() const;

  // The request; complete only in state Complete.
  const HttpRequest& GetRequest() const { return request_; }
  // The bytes received after the complete request; empties them.
  std::string TakeRest() { return std::move(rest_); }
  // True when the connection may carry another request after this one:
  // HTTP/1.1 unless "Connection: close", HTTP/1.0 only with "keep-alive".
  bool KeepAlive() const;

 private:
  State Fail(int status);
  State ParseHeaderSection(size_t end);
  bool ParseRequestLine(const char* line, size_t length);
  bool ParseHeaderLine(const char* line, size_t length);
  // What a field means for reading the request; a refusal status or 0.
  int CheckField(const std::pair<std::string, std::string>& header, bool* haveLength);
  void NoteConnection(const std::string& value);
  State CheckBody();

  // Fields of this many at most keep their storage from one request to the next.
  static const size_t kKeptHeaders = 64;

  HttpLimits limits_;
  State state_;
  int errorStatus_;
  std::string buffer_;
  size_t scanPos_;     // where the search for the empty line resumes
  size_t requestStart_;  // start of the request line (empty lines before it are skipped)
  size_t lineStart_;   // start of the line being scanned
  size_t headerEnd_;   // offset of the body, 0 while the header is incomplete
  size_t contentLength_;
  bool expectsContinue_;
  bool connectionClose_ = false;  // "Connection: close" seen
  bool connectionKeep_ = false;   // "Connection: keep-alive" seen
  HttpRequest request_;
  std::vector<std::pair<std::string, std::string>> recycled_;  // the previous request's fields
  std::string rest_;
};

#endif
