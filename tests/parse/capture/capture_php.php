<?php
// Records the request bodies PHP's SoapClient (non-WSDL mode) sends for the
// interop echo calls, in SOAP 1.1 and 1.2. Nothing goes over the network:
// the request is taken in __doRequest and answered with an empty response.
// Usage: php capture_php.php <output directory>

class RecordingClient extends SoapClient {
    public $lastBody = '';
    public function __doRequest($request, $location, $action, $version, $oneWay = false): ?string {
        $this->lastBody = $request;
        $env = $version == SOAP_1_2 ? 'http://www.w3.org/2003/05/soap-envelope'
                                    : 'http://schemas.xmlsoap.org/soap/envelope/';
        return "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"$env\"><e:Body>"
             . "<m:r xmlns:m=\"http://soapinterop.org/\"/></e:Body></e:Envelope>";
    }
}

$out = $argv[1];
$struct = function ($s, $i, $f) {
    return new SoapVar(['varString' => $s, 'varInt' => $i, 'varFloat' => $f],
                       SOAP_ENC_OBJECT, 'SOAPStruct', 'http://soapinterop.org/xsd');
};
$calls = [
    'echoString' => [new SoapParam('Hello & <world> "q" \'a\' caf' . "\u{e9}", 'inputString')],
    'echoStringArray' => [new SoapParam(['alpha', 'b&c', ''], 'inputStringArray')],
    'echoInteger' => [new SoapParam(-42, 'inputInteger')],
    'echoFloat' => [new SoapParam(1.5, 'inputFloat')],
    'echoBoolean' => [new SoapParam(true, 'inputBoolean')],
    'echoIntegerArray' => [new SoapParam([1, 2, 3], 'inputIntegerArray')],
    'echoStruct' => [new SoapParam($struct('str', 7, 2.5), 'inputStruct')],
    'echoStructArray' => [new SoapParam(new SoapVar([$struct('a', 1, 0.5), $struct('b', 2, 1.5)], SOAP_ENC_ARRAY,
                                                    'ArrayOfSOAPStruct', 'http://soapinterop.org/xsd'),
                                        'inputStructArray')],
    'echo2DStringArray' => [new SoapParam([['r0c0', 'r0c1', 'r0c2'], ['r1c0', 'r1c1', 'r1c2']],
                                          'input2DStringArray')],
    'echoVoid' => [],
];
foreach ([SOAP_1_1 => 'soap11', SOAP_1_2 => 'soap12'] as $version => $tag) {
    $client = new RecordingClient(null, [
        'location' => 'http://127.0.0.1:9/vela/mirrorone',
        'uri' => 'http://soapinterop.org/',
        'soap_version' => $version,
        'trace' => 1,
    ]);
    foreach ($calls as $method => $params) {
        try {
            $client->__soapCall($method, $params);
        } catch (SoapFault $e) {
            // The canned answer may not satisfy the client; the request is what counts.
        }
        file_put_contents("$out/php-$tag-$method.xml", $client->lastBody);
    }
}
