// The process-wide objects of the engine. They are created once by
// StartEngine, live until the process ends and are reached through these
// accessors (null before StartEngine).
#ifndef VELA_CORE_ENGINEGLOBALS_H
#define VELA_CORE_ENGINEGLOBALS_H

class DeploymentConfig;
class EngineConfig;

// Creates every process-wide object, once per process: the deployment, the
// configuration (reading velacpp.conf), the pools and the authenticator.
// Safe to call from several threads; each returns when all exist.
void CreateEngineGlobals();

// Whether parameters own (and free) their values: set on the server side.
void SetEngineServerSide(bool isServer);

DeploymentConfig* GetDeploymentConfig();
EngineConfig* GetEngineConfig();

#endif
