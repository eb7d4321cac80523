<?php
// SOAP headers and typed values as PHP's SoapClient meets them: a header the
// shipped sample handler processes succeeds even with mustUnderstand, one
// nobody processes fails with a MustUnderstand fault (SOAP 1.1 and 1.2), and
// a value that is not of its declared type is a Client/Sender fault.
// Usage: php php_headers.php <base url ending in /vela/> <folder of the WSDL files>
if ($argc < 3) {
    fwrite(STDERR, "usage: php_headers.php BASE_URL WSDL_DIR\n");
    exit(2);
}
$base = $argv[1];
$wsdlDir = $argv[2];
ini_set('default_socket_timeout', '20');
const TRACE_NS = 'http://vela.example.org/vela/hooks/trace';

$failed = 0;
function report(bool $ok, string $name, string $detail = ''): void {
    global $failed;
    if ($ok) {
        echo "ok $name\n";
    } else {
        $failed++;
        echo "FAIL $name $detail\n";
    }
}

function client(int $version): SoapClient {
    global $base, $wsdlDir;
    return new SoapClient("$wsdlDir/mirrorone.wsdl", [
        'location' => $base . 'mirrorone',
        'soap_version' => $version,
        'trace' => 1,
        'exceptions' => true,
        'cache_wsdl' => WSDL_CACHE_NONE,
        'connection_timeout' => 10,
    ]);
}

// The call's answer, or the SoapFault it raised.
function call(SoapClient $c, array $headers, string $text) {
    $c->__setSoapHeaders($headers);
    try {
        return $c->echoString($text);
    } catch (SoapFault $f) {
        return $f;
    }
}

foreach ([SOAP_1_1 => '1.1', SOAP_1_2 => '1.2'] as $version => $label) {
    $c = client($version);
    $got = call($c, [new SoapHeader(TRACE_NS, 'Trace', 'abc', true)], 'processed');
    report($got === 'processed', "SOAP $label processed header with mustUnderstand succeeds",
           is_object($got) ? $got->getMessage() : var_export($got, true));
    report(strpos($c->__getLastRequest(), 'mustUnderstand="') !== false,
           "SOAP $label client sent mustUnderstand", $c->__getLastRequest());

    $got = call($c, [new SoapHeader('urn:nobody', 'Unknown', 'x', true)], 'refused');
    $code = is_object($got) ? $got->faultcode : '';
    report($got instanceof SoapFault && preg_match('/MustUnderstand$/', $code) === 1,
           "SOAP $label unprocessed header with mustUnderstand is a MustUnderstand fault",
           is_object($got) ? "$code " . $got->getMessage() : var_export($got, true));
    if ($version === SOAP_1_2) {
        report(strpos($c->__getLastResponse(), 'NotUnderstood') !== false,
               "SOAP $label fault names the block in NotUnderstood", $c->__getLastResponse());
    }

    $got = call($c, [new SoapHeader('urn:nobody', 'Optional', 'x', false)], 'optional');
    report($got === 'optional', "SOAP $label unprocessed optional header is ignored",
           is_object($got) ? $got->getMessage() : var_export($got, true));

    // SoapClient converts typed values itself, so the element is written out.
    $c->__setSoapHeaders(null);
    try {
        $got = $c->echoInteger(new SoapVar('<inputInteger xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
            . ' xmlns:xsd="http://www.w3.org/2001/XMLSchema" xsi:type="xsd:int">abc</inputInteger>', XSD_ANYXML));
    } catch (SoapFault $f) {
        $got = $f;
    }
    $want = $version === SOAP_1_2 ? 'Sender' : 'Client';
    report($got instanceof SoapFault && preg_match("/$want\$/", $got->faultcode) === 1
           && strpos($got->getMessage(), 'xsd:int') !== false,
           "SOAP $label int typed value abc is a $want fault naming the type",
           is_object($got) ? "{$got->faultcode} " . $got->getMessage() : var_export($got, true));
}

exit($failed === 0 ? 0 : 1);
