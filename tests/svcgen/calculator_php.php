<?php
// Calls every calculator operation through PHP's SoapClient in WSDL mode,
// with the WSDL svcgen wrote, and checks the answers.
// Usage: php calculator_php.php <base url ending in /vela/> <calculator.wsdl>
if ($argc < 3) {
    fwrite(STDERR, "usage: calculator_php.php BASE_URL WSDL_FILE\n");
    exit(2);
}
ini_set('default_socket_timeout', '20');
$client = new SoapClient($argv[2], [
    'location' => $argv[1] . 'calculator',
    'trace' => 1,
    'exceptions' => true,
    'cache_wsdl' => WSDL_CACHE_NONE,
    'connection_timeout' => 10,
]);
$failed = 0;

function check(string $name, callable $call, callable $ok): void {
    global $failed, $client;
    try {
        $got = $call();
    } catch (Throwable $e) {
        $failed++;
        echo "FAIL $name: ", $e->getMessage(), "\n", $client->__getLastResponse(), "\n";
        return;
    }
    if ($ok($got)) {
        echo "ok $name\n";
    } else {
        $failed++;
        echo "FAIL $name: got ", var_export($got, true), "\n";
    }
}

function measure(string $label, int $count, float $value, bool $exact): stdClass {
    $m = new stdClass;
    $m->label = $label;
    $m->count = $count;
    $m->value = $value;
    $m->exact = $exact;
    return $m;
}

check('add', fn() => $client->add(2, 3), fn($r) => $r === 5);
check('add negative', fn() => $client->add(-7, 3), fn($r) => $r === -4);
check('subtract', fn() => $client->subtract(2, 5), fn($r) => $r === -3);
check('quotient', fn() => $client->quotient(7, 2), fn($r) => $r === 3);
check('quotient by zero', fn() => $client->quotient(7, 0), fn($r) => $r === 0);
check('multiply', fn() => $client->multiply(1.5, 4.0), fn($r) => $r === 6.0);
check('divide', fn() => $client->divide(1.0, 3.0), fn($r) => abs($r - 1 / 3) < 1e-12);
check('isEven true', fn() => $client->isEven(4), fn($r) => $r === true);
check('isEven false', fn() => $client->isEven(-3), fn($r) => $r === false);
check('scale', fn() => $client->scale(measure('rope', 3, 2.5, true), 2.0),
      fn($r) => is_object($r) && $r->label === 'rope' && $r->count === 3 && $r->value === 5.0 && $r->exact === false);
check('total', fn() => $client->total(4, 0.25, 'tiles & <grout>'),
      fn($r) => is_object($r) && $r->label === 'tiles & <grout>' && $r->count === 4 && $r->value === 1.0
                && $r->exact === true);
check('describe', fn() => $client->describe(measure('a"b', 2, 0.5, true)),
      fn($r) => $r === 'a"b: 2 x 0.5 (exact)');
exit($failed ? 1 : 0);
