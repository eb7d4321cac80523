// Reader of the deployment descriptor (server.wsdd): a tolerant state
// machine over SAX2 element events that fills a deployment state.
#ifndef VELA_DEPLOY_WSDDREADER_H
#define VELA_DEPLOY_WSDDREADER_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/sax2/DefaultHandler.hpp>

#include "engine/deploy/DeploymentSnapshot.h"

// What is wrong with a descriptor, as (where, reason) pairs; where is
// "file:line" (or "file:line:column" for XML errors).
typedef std::vector<std::pair<std::string, std::string>> DescriptorProblems;

class WsddReader : public xercesc::DefaultHandler {
 public:
  // Fills `deployment`; relative library paths resolve against
  // `descriptorFolder`.
  WsddReader(DeploymentSnapshot* deployment, const std::string& descriptorFolder);
  ~WsddReader() override;

  // Problems found while reading go to `problems`, named after `source`.
  void TellProblems(const std::string& source, DescriptorProblems* problems);

  void setDocumentLocator(const xercesc::Locator* const locator) override;

  void characters(const XMLCh* const chars, const XMLSize_t length) override;
  void endElement(const XMLCh* const uri, const XMLCh* const localname,
                  const XMLCh* const qname) override;
  void startElement(const XMLCh* const uri, const XMLCh* const localname,
                    const XMLCh* const qname, const xercesc::Attributes& attrs) override;
  void warning(const xercesc::SAXParseException& exc) override;
  void error(const xercesc::SAXParseException& exc) override;
  void fatalError(const xercesc::SAXParseException& exc) override;

  // True once the parser reported that the document is not well-formed.
  bool SawFatalError() const { return sawFatalError_; }

 private:
  enum Level { Top, InDeployment, InGlobalConfiguration, InService, InHandler, InTransport };
  enum Flow { NoFlow, RequestFlow, ResponseFlow };
  enum FlowHandlerLevel { NoFlowHandler, InFlowHandler };

  void StartInFlow(int keyword, const xercesc::Attributes& attrs);
  void EndInFlow(int keyword);
  void ServiceAttributes(const xercesc::Attributes& attrs);
  void HandlerAttributes(const xercesc::Attributes& attrs);
  void TransportAttributes(const xercesc::Attributes& attrs);
  void ServiceParameter(const xercesc::Attributes& attrs);
  void HandlerParameter(const xercesc::Attributes& attrs);
  // Sets the entry's library path and the id of the library it names.
  void AssignLibrary(HandlerEntry* entry, const std::string& path);
  void Problem(const std::string& reason);
  std::string Where() const;

  DeploymentSnapshot* deployment_;
  std::string descriptorFolder_;
  Level level_;
  Flow flow_;
  FlowHandlerLevel flowHandlerLevel_;
  std::unique_ptr<ServiceEntry> currentService_;
  std::unique_ptr<HandlerEntry> currentHandler_;
  int transport_;
  bool sawFatalError_;
  bool sawRoot_ = false;
  bool sawClassName_ = false;
  const xercesc::Locator* locator_ = nullptr;
  std::string source_;
  std::string serviceWhere_;  // where the open service element starts
  DescriptorProblems* problems_ = nullptr;
};

// Parses the descriptor at `path` into `deployment`. Returns 0, or -1 when
// the file cannot be opened or is not well-formed XML (what was added to
// `deployment` is then incomplete and must be thrown away).
// Problems found are added to `problems` when it is given (a file that
// cannot be read is one).
int ReadDeploymentDescriptor(const std::string& path, DeploymentSnapshot* deployment,
                             DescriptorProblems* problems = nullptr);
// The folder of the descriptor at `path` ("." for a bare file name).
std::string DescriptorFolder(const std::string& path);
// A library path as the descriptor writes it, resolved against the
// descriptor's folder unless it is absolute.
std::string ResolveLibraryPath(const std::string& folder, const std::string& path);

// The same for a descriptor held in memory; relative library paths resolve
// against `folder`.
int ReadDeploymentDescriptorText(const char* data, size_t size, const std::string& folder,
                                 DeploymentSnapshot* deployment);

#endif
