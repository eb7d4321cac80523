// The module interface of morvexd: what a module library exports (its
// module record), the request record a content handler works on, and the
// operations of libmorvexcore that a content handler calls. C linkage, so
// modules need not be built with the host's compiler settings.
#ifndef MORVEX_MORVEX_H
#define MORVEX_MORVEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// A module record whose magic or version differs is refused at load time.
#define MORVEX_MODULE_MAGIC 0x4d565831  // "MVX1"
#define MORVEX_INTERFACE_VERSION 1

// Content handler results: 0 (answered), -1 (declined: the host answers
// 404), or an HTTP status from 400 to 599 that the host answers with.
#define MORVEX_OK 0
#define MORVEX_DECLINED (-1)

// Method numbers.
enum MorvexMethod {
  MORVEX_METHOD_GET = 0,
  MORVEX_METHOD_POST = 1,
  MORVEX_METHOD_HEAD = 2,
  MORVEX_METHOD_PUT = 3,
  MORVEX_METHOD_DELETE = 4,
  MORVEX_METHOD_OPTIONS = 5,
  MORVEX_METHOD_OTHER = 6
};

// Body reading policies of MorvexPrepareBody.
enum MorvexBodyPolicy {
  MORVEX_BODY_CHUNKED_ERROR = 1  // a chunked request body is refused (411)
};

// One incoming header; the host's array of them is contiguous.
typedef struct MorvexHeader {
  const char* name;
  const char* value;
} MorvexHeader;

struct MorvexRequestState;  // the host's own part of a request

// One request, valid for the duration of the content handler call. Texts
// belong to the host.
typedef struct MorvexRequest {
  int methodNumber;               // a MorvexMethod
  const char* method;             // the method as sent
  const char* protocol;           // "HTTP/1.1", "HTTP/1.0"
  const char* path;               // request path, without the query
  const char* query;              // text after '?', or null
  const MorvexHeader* headersIn;  // incoming headers in the order sent
  int headersInCount;
  int status;                     // response status; 200 until changed
  struct MorvexRequestState* state;
} MorvexRequest;

typedef int (*MorvexContentHandler)(MorvexRequest* request);

// Content handlers by name; the table ends with a null name.
typedef struct MorvexHandlerEntry {
  const char* name;
  MorvexContentHandler handler;
} MorvexHandlerEntry;

// The record a module library exports under the name given in the
// configuration. Empty hooks are null.
typedef struct MorvexModule {
  int magic;                          // MORVEX_MODULE_MAGIC
  int version;                        // MORVEX_INTERFACE_VERSION
  const char* name;                   // for messages
  void (*initializer)(void);          // once, after loading, before any request
  const MorvexHandlerEntry* handlers;
  void (*childInit)(void);            // once on each worker thread before its first request
  void (*childExit)(void);            // once when the host stops, after the last request
} MorvexModule;

// Readies the request body for reading under `policy`. 0 when reading may
// proceed, otherwise the HTTP status the handler should return.
int MorvexPrepareBody(MorvexRequest* request, int policy);
// Nonzero when the request carries a body that has not been read yet.
int MorvexBodyExpected(MorvexRequest* request);
// A named time limit over the reads that follow, until cancelled.
void MorvexStartTimeout(const char* name, MorvexRequest* request);
void MorvexCancelTimeout(MorvexRequest* request);
// Copies up to `size` bytes of the body into `buffer`: the number copied,
// 0 at the end of the body, negative when the body cannot be read.
long MorvexReadBody(MorvexRequest* request, char* buffer, size_t size);

// The response content type (copied); "text/plain" until set.
void MorvexSetContentType(MorvexRequest* request, const char* type);
// Adds a response header (both texts copied).
void MorvexAddResponseHeader(MorvexRequest* request, const char* name, const char* value);
// Fixes the status line and headers of the response; later changes to the
// status, type or headers are ignored. Sent at the latest when the handler
// returns.
void MorvexSendHeader(MorvexRequest* request);
// Appends text to the response body; the number of bytes, or -1.
int MorvexWriteText(const char* text, MorvexRequest* request);
int MorvexWrite(const void* data, size_t size, MorvexRequest* request);

#ifdef __cplusplus
}
#endif

#endif
