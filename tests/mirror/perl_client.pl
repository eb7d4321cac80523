#!/usr/bin/perl
# Calls every echo operation of mirrorone and mirrortwo through SOAP::Lite
# (rpc/encoded, no WSDL) and checks the values as the client sees them.
# Usage: perl perl_client.pl <base url ending in /vela/>
use strict;
use warnings;
use utf8;
use SOAP::Lite;
use Data::Dumper ();
use Scalar::Util qw(reftype);

binmode STDOUT, ':encoding(UTF-8)';
my $base = shift @ARGV or die "usage: perl_client.pl BASE_URL\n";
my ($passed, $failed, $skipped) = (0, 0, 0);
my $XSD_NS = 'http://soapinterop.org/xsd';

# The SOAP version must be chosen before the proxy: SOAP::Lite sets its
# namespaces process-wide when the version changes.
sub client {
    my ($service, $version) = @_;
    my $soap = SOAP::Lite->soapversion($version // '1.1')
                         ->proxy("$base$service", timeout => 20)
                         ->ns('http://soapinterop.org/', 'm');
    $soap->on_fault(sub { my ($s, $res) = @_; die ref $res ? 'fault: ' . $res->faultstring : "transport: " . $s->transport->status; });
    return $soap;
}

sub report {
    my ($ok, $name, $detail) = @_;
    if ($ok) { $passed++; print "ok $name\n"; }
    else { $failed++; print "FAIL $name ", ($detail // ''), "\n"; }
}

sub skip { my ($name, $why) = @_; $skipped++; print "skip $name: $why\n"; }

sub show {
    my ($v) = @_;
    local $Data::Dumper::Indent = 0;
    local $Data::Dumper::Terse = 1;
    local $Data::Dumper::Useqq = 1;
    return Data::Dumper::Dumper($v);
}

# Runs one call; a fault, a transport error or a wrong value is a failure.
sub check {
    my ($name, $call, $ok) = @_;
    my $got = eval { $call->() };
    if ($@) { report(0, $name, "error: $@"); return; }
    report($ok->($got) ? 1 : 0, $name, 'got ' . show($got));
}

sub float_eq {
    my ($a, $b) = @_;
    return 0 unless defined $a && $a =~ /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;
    return abs($a) < 1e-30 if $b == 0;
    return abs($a - $b) <= 1e-6 * abs($b);
}

sub list_eq {
    my ($got, $want, $eq) = @_;
    $got = [] if !defined $got && !@$want;
    return 0 unless ref $got eq 'ARRAY' && @$got == @$want;
    for my $i (0 .. $#$want) { return 0 unless $eq->($got->[$i], $want->[$i]); }
    return 1;
}

sub str_eq { defined $_[0] && $_[0] eq $_[1] }

# SOAP::Lite writes hash members in no fixed order and the service reads
# structure members by position, so structures are built as ordered lists.
sub struct_data {
    my ($name, $type, $s, @extra) = @_;
    return SOAP::Data->name($name => \SOAP::Data->value(
        SOAP::Data->name(varString => $s->{varString})->type('string'),
        SOAP::Data->name(varInt => $s->{varInt})->type('int'),
        SOAP::Data->name(varFloat => $s->{varFloat})->type('float'),
        @extra))->type("s:$type")->attr({'xmlns:s' => $XSD_NS});
}

sub struct_eq {
    my ($got, $want) = @_;
    return ref $got && reftype($got) eq 'HASH' && str_eq($got->{varString}, $want->{varString})
        && defined $got->{varInt} && $got->{varInt} == $want->{varInt}
        && float_eq($got->{varFloat}, $want->{varFloat});
}

sub typed_array {
    my ($name, $type, @items) = @_;
    # An empty list goes out as SOAP::Lite writes it, xsd:anyType[0].
    return SOAP::Data->name($name => [map { SOAP::Data->name(item => $_)->type($type) } @items]);
}

my $one = client('mirrorone');
my $two = client('mirrortwo');

my %strings = (
    plain => 'hello',
    markup => q{a<b>&c "quoted" 'single' </x> ]]>},
    utf8 => 'Grüße, 日本語, Ελληνικά, emoji 🎉',
    empty => '',
    spaces => '  leading and trailing  ',
    long => '0123456789<&>' x 1000,
);
for my $label (sort keys %strings) {
    my $s = $strings{$label};
    check("echoString/$label",
          sub { $one->echoString(SOAP::Data->name(inputString => $s)->type('string'))->result },
          sub { my $r = shift; $r = '' if !defined $r && $s eq ''; str_eq($r, $s) });
}

my %stringArrays = (
    three => ['a', 'b&c', 'ü<€>'],
    empty => [],
    hundred => [map { "item $_" } 1 .. 100],
);
for my $label (sort keys %stringArrays) {
    my $a = $stringArrays{$label};
    check("echoStringArray/$label",
          sub { $one->echoStringArray(typed_array('inputStringArray', 'string', @$a))->result },
          sub { list_eq($_[0], $a, \&str_eq) });
}

for my $i (0, 1, -1, 42, 2147483647, -2147483648) {
    check("echoInteger/$i",
          sub { $one->echoInteger(SOAP::Data->name(inputInteger => $i)->type('int'))->result },
          sub { defined $_[0] && $_[0] =~ /^-?\d+$/ && $_[0] == $i });
}

my %intArrays = (
    mixed => [1, -2, 2147483647, -2147483648, 0],
    empty => [],
    hundred => [-50 .. 49],
);
for my $label (sort keys %intArrays) {
    my $a = $intArrays{$label};
    check("echoIntegerArray/$label",
          sub { $one->echoIntegerArray(typed_array('inputIntegerArray', 'int', @$a))->result },
          sub { list_eq($_[0], $a, sub { defined $_[0] && $_[0] == $_[1] }) });
}

for my $f (0.5, 1e-7, -3.25, 123.456, 0, 3.4e38, -1.5e-30) {
    check("echoFloat/$f",
          sub { $one->echoFloat(SOAP::Data->name(inputFloat => $f)->type('float'))->result },
          sub { float_eq($_[0], $f) });
}

my %floatArrays = (
    mixed => [0.5, -1.25, 1e-7, 1e10],
    empty => [],
    hundred => [map { $_ / 8 } 0 .. 99],
);
for my $label (sort keys %floatArrays) {
    my $a = $floatArrays{$label};
    check("echoFloatArray/$label",
          sub { $one->echoFloatArray(typed_array('inputFloatArray', 'float', @$a))->result },
          sub { list_eq($_[0], $a, \&float_eq) });
}

my $struct = {varString => 'x<y & "z" ß', varInt => -7, varFloat => 0.25};
check('echoStruct',
      sub { $one->echoStruct(struct_data('inputStruct', 'SOAPStruct', $struct))->result },
      sub { struct_eq($_[0], $struct) });

my %structArrays = (
    two => [$struct, {varString => 'second', varInt => 2147483647, varFloat => 1e-7}],
    empty => [],
    hundred => [map { {varString => "s$_", varInt => $_, varFloat => $_ + 0.5} } 1 .. 100],
);
for my $label (sort keys %structArrays) {
    my $a = $structArrays{$label};
    check("echoStructArray/$label",
          sub {
              my $d = SOAP::Data->name(inputStructArray => [map { struct_data('item', 'SOAPStruct', $_) } @$a])
                                ->attr({'xmlns:s' => $XSD_NS, 'soapenc:arrayType' => 's:SOAPStruct[' . scalar(@$a) . ']'});
              $one->echoStructArray($d)->result;
          },
          sub { list_eq($_[0], $a, \&struct_eq) });
}

check('echoVoid',
      sub { my $som = $one->echoVoid(); [$som->match('/Envelope/Body/echoVoidResponse') ? 1 : 0, $som->result] },
      sub { $_[0][0] && !defined $_[0][1] });

my %binaries = (
    bytes => "\x00\x01\x02\xfe\xff binary \r\n",
    text => 'Grüße 日本',
    empty => '',
);
for my $label (sort keys %binaries) {
    my $b = $binaries{$label};
    my $bytes = $b;
    utf8::encode($bytes) if utf8::is_utf8($bytes);
    check("echoBase64/$label",
          sub { $one->echoBase64(SOAP::Data->name(inputBase64 => $bytes)->type('base64Binary'))->result },
          sub { my $r = $_[0] // ''; $r eq $bytes });
    check("echoHexBinary/$label",
          sub { $one->echoHexBinary(SOAP::Data->name(inputHexBinary => $bytes)->type('hexBinary'))->result },
          sub { my $r = $_[0] // ''; $r eq $bytes || (uc($r) eq uc(unpack('H*', $bytes))) });
}

my %dates = (
    '2003-09-03T09:23:06Z' => '2003-09-03T09:23:06Z',
    '2003-09-03T14:23:06+05:00' => '2003-09-03T09:23:06Z',
    '2003-09-03T01:23:06-08:00' => '2003-09-03T09:23:06Z',
    '1969-07-20T20:17:40Z' => '1969-07-20T20:17:40Z',
    '2038-01-19T03:14:08Z' => '2038-01-19T03:14:08Z',
);
for my $in (sort keys %dates) {
    my $want = $dates{$in};
    check("echoDate/$in",
          sub { $one->echoDate(SOAP::Data->name(inputDate => $in)->type('dateTime'))->result },
          sub { my $r = shift; defined $r && $r =~ /^\Q$want\E$|^\Q@{[substr($want, 0, 19)]}\E(\.0+)?(Z|\+00:00)$/ });
}

for my $d (123.456, -0.5, 0, 1234567.25, 42) {
    check("echoDecimal/$d",
          sub { $one->echoDecimal(SOAP::Data->name(inputDecimal => $d)->type('decimal'))->result },
          sub { defined $_[0] && $_[0] == $d });
}

for my $b ([true => 1], [false => 0]) {
    my ($label, $v) = @$b;
    check("echoBoolean/$label",
          sub { $one->echoBoolean(SOAP::Data->name(inputBoolean => $label)->type('boolean'))->result },
          sub { defined $_[0] && ($_[0] ? 1 : 0) == $v && $_[0] =~ /^(1|0|true|false)$/ });
}

# mirrortwo, group B.
check('echoStructAsSimpleTypes',
      sub {
          my $som = $two->echoStructAsSimpleTypes(struct_data('inputStruct', 'SOAPStruct', $struct));
          my %out = map { $_ => $som->valueof("//echoStructAsSimpleTypesResponse/$_") } qw(outputString outputInteger outputFloat);
          \%out;
      },
      sub {
          my $r = shift;
          str_eq($r->{outputString}, $struct->{varString}) && defined $r->{outputInteger}
              && $r->{outputInteger} == $struct->{varInt} && float_eq($r->{outputFloat}, $struct->{varFloat});
      });

my $simple = {varString => 'Grüße <b>', varInt => -2147483648, varFloat => 1e-7};
check('echoSimpleTypesAsStruct',
      sub {
          $two->echoSimpleTypesAsStruct(SOAP::Data->name(inputString => $simple->{varString})->type('string'),
                                        SOAP::Data->name(inputInteger => $simple->{varInt})->type('int'),
                                        SOAP::Data->name(inputFloat => $simple->{varFloat})->type('float'))->result;
      },
      sub { struct_eq($_[0], $simple) });

my %grids = (
    '2x3' => [['a', 'b', 'c'], ['d&', '<e>', 'ü']],
    '1x1' => [['only']],
    '10x10' => [map { my $r = $_; [map { "r${r}c$_" } 0 .. 9] } 0 .. 9],
);
for my $label (sort keys %grids) {
    my $g = $grids{$label};
    check("echo2DStringArray/$label",
          sub {
              my $rows = @$g;
              my $cols = @{$g->[0]};
              my $d = SOAP::Data->name(input2DStringArray =>
                          [map { SOAP::Data->name(item => $_)->type('string') } map { @$_ } @$g])
                                ->attr({'soapenc:arrayType' => "xsd:string[$rows,$cols]"});
              $two->echo2DStringArray($d)->result;
          },
          sub { list_eq($_[0], $g, sub { list_eq($_[0], $_[1], \&str_eq) }) });
    # SOAP::Lite's own form for a list of lists: an array of string arrays.
    check("echo2DStringArray/$label/rows",
          sub {
              my $d = SOAP::Data->name(input2DStringArray =>
                          [map { [map { SOAP::Data->name(item => $_)->type('string') } @$_] } @$g]);
              $two->echo2DStringArray($d)->result;
          },
          sub { list_eq($_[0], $g, sub { list_eq($_[0], $_[1], \&str_eq) }) });
}

my $inner = {varString => 'inner &', varInt => 99, varFloat => -0.125};
check('echoNestedStruct',
      sub {
          $two->echoNestedStruct(struct_data('inputStruct', 'SOAPStructStruct', $struct,
                                             struct_data('varStruct', 'SOAPStruct', $inner)))->result;
      },
      sub { struct_eq($_[0], $struct) && struct_eq($_[0]{varStruct}, $inner) });

my %nested = (
    three => ['x', 'y&z', 'Grüße'],
    empty => [],
    hundred => [map { "v$_" } 1 .. 100],
);
for my $label (sort keys %nested) {
    my $a = $nested{$label};
    check("echoNestedArray/$label",
          sub {
              $two->echoNestedArray(struct_data('inputStruct', 'SOAPArrayStruct', $struct,
                                                typed_array('varArray', 'string', @$a)))->result;
          },
          sub { struct_eq($_[0], $struct) && list_eq($_[0]{varArray}, $a, \&str_eq) });
}

# Plain Perl hashes, as most SOAP::Lite code passes structures: their members
# go out in hash order, which differs from run to run. Their values are typed
# by SOAP::Lite itself, which sends any text with non-ASCII characters as
# base64Binary (answered as the base64 text it is), so these hold ASCII.
my $plain = {varString => 'plain hash <&> "q"', varInt => -7, varFloat => 0.25};
my $plain2 = {varString => 'second', varInt => 2147483647, varFloat => 1e-7};
check('echoStruct/hash',
      sub { $one->echoStruct(SOAP::Data->name(inputStruct => {%$plain})->type('s:SOAPStruct')
                                       ->attr({'xmlns:s' => $XSD_NS}))->result },
      sub { struct_eq($_[0], $plain) });
check('echoNestedStruct/hash',
      sub { $two->echoNestedStruct(SOAP::Data->name(inputStruct => {%$plain, varStruct => {%$inner}}))->result },
      sub { struct_eq($_[0], $plain) && struct_eq($_[0]{varStruct}, $inner) });
check('echoNestedArray/hash',
      sub {
          my $a = $nested{three};
          $two->echoNestedArray(SOAP::Data->name(inputStruct =>
              {%$plain, varArray => [map { SOAP::Data->type(string => $_) } @$a]}))->result;
      },
      sub { struct_eq($_[0], $plain) && list_eq($_[0]{varArray}, $nested{three}, \&str_eq) });
check('echoStructArray/hashes',
      sub { $one->echoStructArray(SOAP::Data->name(inputStructArray => [{%$plain}, {%$plain2}]))->result },
      sub { list_eq($_[0], [$plain, $plain2], \&struct_eq) });

# Bare Perl values, named and typed by SOAP::Lite itself.
check('autotyped/echoString', sub { $one->echoString('hello <&>')->result }, sub { str_eq($_[0], 'hello <&>') });
check('autotyped/echoInteger', sub { $one->echoInteger(-42)->result }, sub { defined $_[0] && $_[0] == -42 });
check('autotyped/echoFloat', sub { $one->echoFloat(0.5)->result }, sub { float_eq($_[0], 0.5) });
check('autotyped/echoFloat/int', sub { $one->echoFloat(3)->result }, sub { float_eq($_[0], 3) });
check('autotyped/echoDecimal', sub { $one->echoDecimal(42)->result }, sub { defined $_[0] && $_[0] == 42 });
check('autotyped/echoDate', sub { $one->echoDate('2003-09-03T09:23:06Z')->result },
      sub { defined $_[0] && $_[0] eq '2003-09-03T09:23:06Z' });
check('autotyped/echoSimpleTypesAsStruct', sub { $two->echoSimpleTypesAsStruct('abc', 5, 2)->result },
      sub { struct_eq($_[0], {varString => 'abc', varInt => 5, varFloat => 2}) });
check('autotyped/echoStringArray', sub { $one->echoStringArray(['a', 'b c'])->result },
      sub { list_eq($_[0], ['a', 'b c'], \&str_eq) });
check('autotyped/echoIntegerArray', sub { $one->echoIntegerArray([3, -1, 2147483647])->result },
      sub { list_eq($_[0], [3, -1, 2147483647], sub { defined $_[0] && $_[0] == $_[1] }) });

# SOAP 1.2 (last: the switch is process-wide): SOAP::Lite writes arrays with
# arrayType in the SOAP 1.2 encoding.
my $one12 = client('mirrorone', '1.2');
check('soap12/echoString',
      sub { $one12->echoString(SOAP::Data->name(inputString => $strings{utf8})->type('string'))->result },
      sub { str_eq($_[0], $strings{utf8}) });
check('soap12/echoStringArray',
      sub { $one12->echoStringArray(typed_array('inputStringArray', 'string', @{$stringArrays{three}}))->result },
      sub { list_eq($_[0], $stringArrays{three}, \&str_eq) });
check('soap12/echoIntegerArray',
      sub { $one12->echoIntegerArray(typed_array('inputIntegerArray', 'int', @{$intArrays{mixed}}))->result },
      sub { list_eq($_[0], $intArrays{mixed}, sub { defined $_[0] && $_[0] == $_[1] }) });
check('soap12/echoStruct',
      sub { $one12->echoStruct(struct_data('inputStruct', 'SOAPStruct', $struct))->result },
      sub { struct_eq($_[0], $struct) });

print "perl: $passed passed, $failed failed, $skipped skipped\n";
exit($failed == 0 ? 0 : 1);
