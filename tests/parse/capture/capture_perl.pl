#!/usr/bin/perl
# Sends the interop echo calls with SOAP::Lite to a local listener, in the
# order the capture script names the recorded files.
# Usage: capture_perl.pl <port> <soap version 1.1|1.2>
use strict;
use warnings;
use SOAP::Lite;

my ($port, $version) = @ARGV;
# The version must be chosen before the proxy: SOAP::Lite sets its
# namespaces process-wide when the version changes.
my $soap = SOAP::Lite->soapversion($version)
                     ->proxy("http://127.0.0.1:$port/vela/mirrorone", timeout => 5)
                     ->uri('http://soapinterop.org/');
$soap->on_fault(sub { return undef; });

my @calls = (
    ['echoString', SOAP::Data->name(inputString => 'Hello & <world>')->type('string')],
    ['echoStringArray', SOAP::Data->name(inputStringArray => ['alpha', 'b&c', 'z'])],
    ['echoInteger', SOAP::Data->name(inputInteger => 42)->type('int')],
    ['echoStruct', SOAP::Data->name(inputStruct => {varString => 'str', varInt => 7, varFloat => 2.5})
                             ->type('ns2:SOAPStruct')->attr({'xmlns:ns2' => 'http://soapinterop.org/xsd'})],
    ['echo2DStringArray', SOAP::Data->name(input2DStringArray => [['r0c0', 'r0c1', 'r0c2'], ['r1c0', 'r1c1', 'r1c2']])],
    ['echoBoolean', SOAP::Data->name(inputBoolean => 'true')->type('boolean')],
);
for my $call (@calls) {
    my ($method, @params) = @$call;
    eval { $soap->call($method => @params); };
}
