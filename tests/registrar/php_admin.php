<?php
// Hot deploy through PHP's SoapClient in WSDL mode (the registrar's WSDL as
// the server serves it), with Basic credentials: deploy the test library,
// call it, redeploy it with other methods, undeploy it, checking the service
// page, the answers and the descriptor after each step; wrong or missing
// credentials change nothing.
// Usage: php php_admin.php BASE_URL USER:PASSWORD LIBRARY DESCRIPTOR
if ($argc < 5) {
    fwrite(STDERR, "usage: php_admin.php BASE_URL USER:PASSWORD LIBRARY DESCRIPTOR\n");
    exit(2);
}
[, $base, $credentials, $library, $descriptor] = $argv;
[$user, $password] = explode(':', $credentials, 2);
ini_set('default_socket_timeout', '20');
$failed = 0;

function report(bool $ok, string $name, string $detail = ''): void {
    global $failed;
    if (!$ok) $failed++;
    echo ($ok ? "ok " : "FAIL ") . $name . ($ok || $detail === '' ? '' : " $detail") . "\n";
}

function registrar(string $user, string $password): SoapClient {
    global $base;
    $options = ['location' => $base . 'registrar', 'trace' => 1, 'exceptions' => true,
                'cache_wsdl' => WSDL_CACHE_NONE, 'connection_timeout' => 10];
    if ($user !== '') {
        $options['login'] = $user;
        $options['password'] = $password;
    }
    return new SoapClient($base . 'registrar?wsdl', $options);
}

function calc(): SoapClient {
    global $base;
    return new SoapClient(null, ['location' => $base . 'calc', 'uri' => 'urn:calc', 'trace' => 1,
                                 'exceptions' => true, 'connection_timeout' => 10]);
}

// [true, value] for an answer, [false, fault text] for a fault.
function call(SoapClient $c, string $method, array $params): array {
    try {
        return [true, $c->__soapCall($method, $params)];
    } catch (SoapFault $f) {
        return [false, $f->faultstring];
    }
}

function add(int $a, int $b): array {
    return call(calc(), 'add', [new SoapParam($a, 'a'), new SoapParam($b, 'b')]);
}

function sub(int $a, int $b): array {
    return call(calc(), 'sub', [new SoapParam($a, 'a'), new SoapParam($b, 'b')]);
}

function page(): string {
    global $base;
    return file_get_contents($base);
}

// The descriptor still holds the shipped entries (php-cli has no XML
// reader of its own; the entries are plain enough for patterns).
function descriptorWhole(bool $calc): bool {
    global $descriptor;
    $text = file_get_contents($descriptor);
    if ($text === false || !preg_match('#</deployment>\s*$#', $text)) return false;
    preg_match_all('#<service\b[^>]*\bname="([^"]+)"#', $text, $m);
    $names = $m[1];
    return in_array('mirrorone', $names) && in_array('mirrortwo', $names) && in_array('registrar', $names)
        && preg_match('#<service\b[^>]*\bname="registrar"[^>]*>(?:(?!</service>).)*name="allowedRoles" value="admin"#s', $text)
        && preg_match_all('#<handler\b#', $text) == 2
        && in_array('calc', $names) === $calc;
}

$admin = registrar($user, $password);

[$ok, $got] = call($admin, 'deploy', ['calc', $library, ['add']]);
report($ok && $got === 1, 'deploy calc with add', var_export($got, true));
report(strpos(page(), '>calc<') !== false, 'the page lists calc at once');
report(add(2, 3) === [true, 5], 'calc add answers at once', var_export(add(2, 3), true));
report(!sub(2, 3)[0], 'sub is not allowed yet');
report(descriptorWhole(true), 'descriptor whole after deploy');

[$ok, $got] = call($admin, 'deploy', ['calc', $library, ['sub', 'version']]);
report($ok && $got === 1, 'redeploy calc with sub and version', var_export($got, true));
report(sub(7, 2) === [true, 5], 'sub answers after the redeploy', var_export(sub(7, 2), true));
report(!add(2, 3)[0], 'add is refused after the redeploy');
report(descriptorWhole(true), 'descriptor whole after redeploy');

foreach (['no credentials' => ['', ''], 'wrong password' => [$user, $password . 'x']] as $what => [$u, $p]) {
    $before = file_get_contents($descriptor);
    $client = registrar($u, $p);
    [$ok, $got] = call($client, 'undeploy', ['calc']);
    $status = (string)$client->__getLastResponseHeaders();
    report(!$ok && (stripos($got, 'Unauthorized') !== false || strpos($status, ' 401 ') !== false),
           "$what: refused with 401", "$got / $status");
    report(file_get_contents($descriptor) === $before && sub(1, 1) === [true, 0], "$what: nothing changed");
}

[$ok, $got] = call($admin, 'deploy', ['calc', $library . '.missing', ['add']]);
report(!$ok && strpos($got, 'no library file') !== false, 'a missing library is refused with its reason', $got);

[$ok, $got] = call($admin, 'undeploy', ['calc']);
report($ok && $got === 1, 'undeploy calc', var_export($got, true));
report(strpos(page(), '>calc<') === false, 'the page no longer lists calc');
[$ok, $got] = sub(1, 1);
report(!$ok && strpos($got, 'not registerd') !== false, 'calc is gone from the answers', $got);
report(descriptorWhole(false), 'descriptor whole after undeploy');

[$ok, $got] = call($admin, 'undeploy', ['calc']);
report(!$ok && strpos($got, 'not deployed') !== false, 'undeploying it again is refused with its reason', $got);

echo $failed === 0 ? "all passed\n" : "$failed failed\n";
exit($failed === 0 ? 0 : 1);
