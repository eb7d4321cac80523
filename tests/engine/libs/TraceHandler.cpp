// Test handler that records what it sees. Each Invoke appends one line to
// the file named by its option "trace":
//   <label> invoke response=<0|1> seen=<property "seen"> id=<instance>
// and appends its label to the property "seen" (and records the serializer
// and deserializer it was given in "serializerSeen"/"deserializerSeen"); OnFault appends
// "<label> fault". Built as tracehandler, and as failhandler, whose Invoke
// fails after recording.
#include <cstdio>
#include <stdexcept>
#include <string>

#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>
#include <vela/common/PlainHandler.h>

#include "tests/engine/libs/InstanceExports.h"

namespace {

class TraceHandler : public PlainHandler {
 public:
  int Invoke(IMessageData* message) override {
    std::string line = GetOption("label") + " invoke response=" + (message->isResponsePhase() ? "1" : "0") +
                       " seen=" + message->getProperty("seen") + " id=" + Id();
    Record(line);
    message->setProperty("seen", message->getProperty("seen") + GetOption("label"));
    IWrapperSoapSerializer* serializer = nullptr;
    IWrapperSoapDeSerializer* deserializer = nullptr;
    message->getSoapSerializer(&serializer);
    message->getSoapDeSerializer(&deserializer);
    message->setProperty("serializerSeen", Pointer(serializer));
    message->setProperty("deserializerSeen", Pointer(deserializer));
    if (GetOption("throw") == "1") throw std::runtime_error("handler failure by exception");
#ifdef TRACE_HANDLER_FAILS
    return FAIL;
#else
    return GetOption("fail") == "1" ? FAIL : SUCCESS;
#endif
  }
  void OnFault(IMessageData*) override { Record(GetOption("label") + " fault"); }
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
  const VelaString& GetOption(const VelaString& name) override {
    if (options_ == nullptr) return empty_;
    auto found = options_->find(name);
    return found == options_->end() ? empty_ : found->second;
  }
  void SetOptionList(const HandlerOptionList* options) override { options_ = options; }

 private:
  static std::string Pointer(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
  }
  std::string Id() const { return Pointer(this); }
  void Record(const std::string& line) {
    const VelaString& path = GetOption("trace");
    if (path.empty()) return;
    if (FILE* file = std::fopen(path.c_str(), "a")) {
      std::fprintf(file, "%s\n", line.c_str());
      std::fclose(file);
    }
  }

  const HandlerOptionList* options_ = nullptr;
  VelaString empty_;
};

}  // namespace

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) { return NewInstance<TraceHandler>(inst); }

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) { return DeleteInstance(inst); }
