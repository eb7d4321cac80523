<?php
// Calls every echo operation of mirrorone and mirrortwo through PHP's
// SoapClient in WSDL mode and checks the values as the client sees them.
// Usage: php php_client.php <base url ending in /vela/> <folder of the WSDL files>
if ($argc < 3) {
    fwrite(STDERR, "usage: php_client.php BASE_URL WSDL_DIR\n");
    exit(2);
}
$base = $argv[1];
$wsdlDir = $argv[2];
ini_set('default_socket_timeout', '20');

$passed = 0;
$failed = 0;
$skipped = 0;

function report(bool $ok, string $name, string $detail = ''): void {
    global $passed, $failed;
    if ($ok) {
        $passed++;
        echo "ok $name\n";
    } else {
        $failed++;
        echo "FAIL $name $detail\n";
    }
}

function skip(string $name, string $reason): void {
    global $skipped;
    $skipped++;
    echo "skip $name: $reason\n";
}

// $fromServer: fetch the WSDL from the server, as a deployed client would.
function client(string $service, bool $fromServer): SoapClient {
    global $base, $wsdlDir;
    $wsdl = $fromServer ? $base . $service . '?wsdl' : "$wsdlDir/$service.wsdl";
    return new SoapClient($wsdl, [
        'location' => $base . $service,
        'trace' => 1,
        'exceptions' => true,
        'cache_wsdl' => WSDL_CACHE_NONE,
        'connection_timeout' => 10,
    ]);
}

// 32-bit floats travel through the service, so compare with float precision.
function floatEq($a, $b): bool {
    if (!is_float($a) && !is_int($a)) return false;
    if ($b == 0.0) return abs($a) < 1e-30;
    return abs($a - $b) <= 1e-6 * abs($b);
}

function sameStruct($got, array $want): bool {
    return is_object($got)
        && $got->varString === $want['varString']
        && $got->varInt === $want['varInt']
        && floatEq($got->varFloat, $want['varFloat']);
}

function show($v): string {
    return str_replace("\n", ' ', var_export($v, true));
}

// One call: runs $fn, reports a fault or exception as a failure with the
// last exchange so the cause is visible.
function check(SoapClient $c, string $name, callable $fn): void {
    try {
        [$ok, $got] = $fn($c);
        report($ok, $name, $ok ? '' : 'got ' . show($got));
    } catch (Throwable $e) {
        report(false, $name, get_class($e) . ': ' . $e->getMessage()
            . "\n  request: " . $c->__getLastRequest()
            . "\n  response: " . $c->__getLastResponse());
    }
}

$one = client('mirrorone', false);
try {
    $two = client('mirrortwo', true);
    report(true, 'GET mirrortwo?wsdl');
} catch (Throwable $e) {
    report(false, 'GET mirrortwo?wsdl', $e->getMessage());
    $two = client('mirrortwo', false);
}

$strings = [
    'plain' => 'hello',
    'markup' => 'a<b>&c "quoted" \'single\' </x> ]]>',
    'utf8' => 'Grüße, 日本語, Ελληνικά, emoji 🎉',
    'empty' => '',
    'spaces' => '  leading and trailing  ',
    'long' => str_repeat('0123456789<&>', 1000),
];
foreach ($strings as $label => $s) {
    check($one, "echoString/$label", fn($c) => [($r = $c->echoString($s)) === $s, $r]);
}

$stringArrays = [
    'three' => ['a', 'b&c', 'ü<€>'],
    'empty' => [],
    'hundred' => array_map(fn($i) => "item $i", range(1, 100)),
];
foreach ($stringArrays as $label => $a) {
    check($one, "echoStringArray/$label", fn($c) => [($r = $c->echoStringArray($a) ?? []) === $a, $r]);
}

foreach ([0, 1, -1, 42, 2147483647, -2147483648] as $i) {
    check($one, "echoInteger/$i", fn($c) => [($r = $c->echoInteger($i)) === $i, $r]);
}

$intArrays = [
    'mixed' => [1, -2, 2147483647, -2147483648, 0],
    'empty' => [],
    'hundred' => range(-50, 49),
];
foreach ($intArrays as $label => $a) {
    check($one, "echoIntegerArray/$label", fn($c) => [($r = $c->echoIntegerArray($a) ?? []) === $a, $r]);
}

foreach ([0.5, 1e-7, -3.25, 123.456, 0.0, 3.4e38, -1.5e-30] as $f) {
    check($one, "echoFloat/$f", fn($c) => [floatEq($r = $c->echoFloat($f), $f), $r]);
}

$floatArrays = [
    'mixed' => [0.5, -1.25, 1e-7, 1e10],
    'empty' => [],
    'hundred' => array_map(fn($i) => $i / 8.0, range(0, 99)),
];
foreach ($floatArrays as $label => $a) {
    check($one, "echoFloatArray/$label", function ($c) use ($a) {
        $r = $c->echoFloatArray($a) ?? [];
        $ok = is_array($r) && count($r) === count($a);
        foreach ($a as $k => $v) $ok = $ok && floatEq($r[$k] ?? null, $v);
        return [$ok, $r];
    });
}

$struct = ['varString' => 'x<y & "z" ß', 'varInt' => -7, 'varFloat' => 0.25];
check($one, 'echoStruct', fn($c) => [sameStruct($r = $c->echoStruct((object)$struct), $struct), $r]);

$structArrays = [
    'two' => [$struct, ['varString' => 'second', 'varInt' => 2147483647, 'varFloat' => 1e-7]],
    'empty' => [],
    'hundred' => array_map(fn($i) => ['varString' => "s$i", 'varInt' => $i, 'varFloat' => $i + 0.5], range(1, 100)),
];
foreach ($structArrays as $label => $a) {
    check($one, "echoStructArray/$label", function ($c) use ($a) {
        $r = $c->echoStructArray(array_map(fn($s) => (object)$s, $a)) ?? [];
        $ok = is_array($r) && count($r) === count($a);
        foreach ($a as $k => $s) $ok = $ok && sameStruct($r[$k] ?? null, $s);
        return [$ok, $r];
    });
}

check($one, 'echoVoid', function ($c) {
    $r = $c->echoVoid();
    return [$r === null && strpos($c->__getLastResponse(), 'echoVoidResponse') !== false, $r];
});

$binaries = [
    'bytes' => "\x00\x01\x02\xfe\xff binary \r\n",
    'text' => 'Grüße 日本',
    'empty' => '',
];
foreach ($binaries as $label => $b) {
    check($one, "echoBase64/$label", fn($c) => [($r = $c->echoBase64($b)) === $b, $r]);
    check($one, "echoHexBinary/$label", fn($c) => [($r = $c->echoHexBinary($b)) === $b, $r]);
}

// Dates travel as instants: an offset comes back as the same moment in UTC.
$dates = [
    '2003-09-03T09:23:06Z' => '2003-09-03T09:23:06Z',
    '2003-09-03T14:23:06+05:00' => '2003-09-03T09:23:06Z',
    '2003-09-03T01:23:06-08:00' => '2003-09-03T09:23:06Z',
    '1969-07-20T20:17:40Z' => '1969-07-20T20:17:40Z',
    '2038-01-19T03:14:08Z' => '2038-01-19T03:14:08Z',
];
foreach ($dates as $in => $want) {
    check($one, "echoDate/$in", function ($c) use ($in, $want) {
        $r = $c->echoDate($in);
        return [is_string($r) && strtotime($r) === strtotime($want), $r];
    });
}

foreach ([123.456, -0.5, 0.0, 1234567.25, 42.0] as $d) {
    check($one, "echoDecimal/$d", fn($c) => [($r = $c->echoDecimal($d)) == $d, $r]);
}

foreach ([true, false] as $b) {
    $label = $b ? 'true' : 'false';
    check($one, "echoBoolean/$label", fn($c) => [($r = $c->echoBoolean($b)) === $b, $r]);
}

// mirrortwo, group B.
check($two, 'echoStructAsSimpleTypes', function ($c) use ($struct) {
    $r = $c->echoStructAsSimpleTypes((object)$struct);
    $ok = is_array($r) && ($r['outputString'] ?? null) === $struct['varString']
        && ($r['outputInteger'] ?? null) === $struct['varInt']
        && floatEq($r['outputFloat'] ?? null, $struct['varFloat']);
    return [$ok, $r];
});

check($two, 'echoSimpleTypesAsStruct', function ($c) {
    $want = ['varString' => 'Grüße <b>', 'varInt' => -2147483648, 'varFloat' => 1e-7];
    $r = $c->echoSimpleTypesAsStruct($want['varString'], $want['varInt'], $want['varFloat']);
    return [sameStruct($r, $want), $r];
});

$grids = [
    '2x3' => [['a', 'b', 'c'], ['d&', '<e>', 'ü']],
    '1x1' => [['only']],
    '10x10' => array_map(fn($r) => array_map(fn($c) => "r{$r}c{$c}", range(0, 9)), range(0, 9)),
];
foreach ($grids as $label => $g) {
    check($two, "echo2DStringArray/$label", fn($c) => [($r = $c->echo2DStringArray($g)) === $g, $r]);
}

$inner = ['varString' => 'inner &', 'varInt' => 99, 'varFloat' => -0.125];
check($two, 'echoNestedStruct', function ($c) use ($struct, $inner) {
    $r = $c->echoNestedStruct((object)($struct + ['varStruct' => (object)$inner]));
    return [sameStruct($r, $struct) && sameStruct($r->varStruct ?? null, $inner), $r];
});

foreach (['three' => ['x', 'y&z', 'Grüße'], 'empty' => [], 'hundred' => array_map(fn($i) => "v$i", range(1, 100))] as $label => $a) {
    check($two, "echoNestedArray/$label", function ($c) use ($struct, $a) {
        $r = $c->echoNestedArray((object)($struct + ['varArray' => $a]));
        return [sameStruct($r, $struct) && (($r->varArray ?? []) === $a), $r];
    });
}

// SOAP 1.2 without a WSDL: PHP then types every value itself and writes
// arrays with itemType and arraySize.
$one12 = new SoapClient(null, [
    'location' => $base . 'mirrorone',
    'uri' => 'http://soapinterop.org/',
    'soap_version' => SOAP_1_2,
    'trace' => 1,
    'exceptions' => true,
    'connection_timeout' => 10,
]);
$callNamed = fn($c, string $op, string $name, $v) => $c->__soapCall($op, [new SoapParam($v, $name)]);
check($one12, 'soap12/echoString', fn($c) => [($r = $callNamed($c, 'echoString', 'inputString', $strings['utf8'])) === $strings['utf8'], $r]);
check($one12, 'soap12/echoStringArray', fn($c) => [($r = $callNamed($c, 'echoStringArray', 'inputStringArray', $stringArrays['three'])) === $stringArrays['three'], $r]);
check($one12, 'soap12/echoIntegerArray', fn($c) => [($r = $callNamed($c, 'echoIntegerArray', 'inputIntegerArray', $intArrays['mixed'])) === $intArrays['mixed'], $r]);
check($one12, 'soap12/echoStruct', fn($c) => [sameStruct($r = $callNamed($c, 'echoStruct', 'inputStruct', (object)$struct), $struct), $r]);
check($one12, 'soap12/echoStructArray', function ($c) use ($callNamed, $structArrays) {
    $a = $structArrays['two'];
    $r = $callNamed($c, 'echoStructArray', 'inputStructArray', array_map(fn($s) => (object)$s, $a));
    $ok = is_array($r) && count($r) === count($a);
    foreach ($a as $k => $s) $ok = $ok && sameStruct($r[$k] ?? null, $s);
    return [$ok, $r];
});
check($one12, 'soap12/echoBoolean', fn($c) => [($r = $callNamed($c, 'echoBoolean', 'inputBoolean', true)) === true, $r]);

// Without a WSDL PHP sends a list of lists as an array of string arrays, in
// SOAP 1.1 and 1.2 alike; the answer is one two-dimensional array.
foreach ([SOAP_1_1 => 'soap11', SOAP_1_2 => 'soap12'] as $version => $label) {
    $two0 = new SoapClient(null, [
        'location' => $base . 'mirrortwo',
        'uri' => 'http://soapinterop.org/',
        'soap_version' => $version,
        'trace' => 1,
        'exceptions' => true,
        'connection_timeout' => 10,
    ]);
    foreach (['2x3' => $grids['2x3'], '10x10' => $grids['10x10']] as $g => $grid) {
        check($two0, "nowsdl/$label/echo2DStringArray/$g",
              fn($c) => [($r = $callNamed($c, 'echo2DStringArray', 'input2DStringArray', $grid)) === $grid, $r]);
    }
}

echo "php: $passed passed, $failed failed, $skipped skipped\n";
exit($failed === 0 ? 0 : 1);
