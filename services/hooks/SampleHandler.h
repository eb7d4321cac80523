// A handler that exists to show and exercise how handlers are deployed,
// pooled, chained and given their options. It leaves the message alone
// except for one sample header: on the request side it marks every Trace
// block in its namespace as processed, so that a client may send it with
// mustUnderstand set.
#ifndef VELA_HOOKS_SAMPLEHANDLER_H
#define VELA_HOOKS_SAMPLEHANDLER_H

#include <vela/common/PlainHandler.h>

// Namespace of the sample header block Trace.
extern const char kTraceHeaderUri[];

class SampleHandler : public PlainHandler {
 public:
  SampleHandler() = default;
  ~SampleHandler() override = default;

  int Invoke(IMessageData* message) override;
  void OnFault(IMessageData* message) override;
  int GetType() override { return PLAIN_HANDLER; }
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
  const VelaString& GetOption(const VelaString& name) override;
  void SetOptionList(const HandlerOptionList* options) override { options_ = options; }

 private:
  const HandlerOptionList* options_ = nullptr;  // owned by the deployment
  VelaString empty_;
};

#endif
