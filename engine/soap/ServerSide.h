// Process-wide flag: on the server side parameters own the values handed to
// them and free them when they are destroyed.
#ifndef VELA_SOAP_SERVERSIDE_H
#define VELA_SOAP_SERVERSIDE_H

void SetServerSide(bool isServer);
bool IsServerSide();

#endif
