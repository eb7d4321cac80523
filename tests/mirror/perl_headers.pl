#!/usr/bin/perl
# SOAP headers and typed values as SOAP::Lite meets them: a header the
# shipped sample handler processes succeeds even with mustUnderstand, one
# nobody processes fails with a MustUnderstand fault (SOAP 1.1 and 1.2), and
# a value that is not of its declared type is a Client/Sender fault.
# Usage: perl perl_headers.pl <base url ending in /vela/>
use strict;
use warnings;
use SOAP::Lite;

my $base = shift @ARGV or die "usage: perl_headers.pl BASE_URL\n";
my $TRACE_NS = 'http://vela.example.org/vela/hooks/trace';
my $failed = 0;

sub report {
    my ($ok, $name, $detail) = @_;
    if ($ok) { print "ok $name\n"; }
    else { $failed++; print "FAIL $name ", ($detail // ''), "\n"; }
}

# The SOAP version must be chosen before the proxy.
sub client {
    my ($version) = @_;
    return SOAP::Lite->soapversion($version)
                     ->proxy("${base}mirrorone", timeout => 20)
                     ->ns('http://soapinterop.org/', 'm')
                     ->on_fault(sub { my ($s, $res) = @_; return $res; });
}

# SOAP::Lite reads fault codes and texts in their SOAP 1.1 places only.
sub fault_code {
    my ($som) = @_;
    return '' unless ref $som && $som->fault;
    return $som->faultcode // $som->valueof('//Fault/Code/Value') // '';
}
sub fault_text {
    my ($som) = @_;
    return '' unless ref $som && $som->fault;
    return $som->faultstring // $som->valueof('//Fault/Reason/Text') // '';
}

for my $version ('1.1', '1.2') {
    my $soap = client($version);
    my $som = $soap->call('echoString',
                          SOAP::Header->name('Trace')->uri($TRACE_NS)->value('abc')->mustUnderstand(1),
                          SOAP::Data->name('inputString')->value('processed'));
    report(scalar(ref $som && !$som->fault && ($som->result // '') eq 'processed'),
           "SOAP $version processed header with mustUnderstand succeeds",
           ref $som ? ($som->fault ? $som->faultstring : $som->result) : $som);

    $som = $soap->call('echoString',
                       SOAP::Header->name('Unknown')->uri('urn:nobody')->value('x')->mustUnderstand(1),
                       SOAP::Data->name('inputString')->value('refused'));
    my $code = fault_code($som);
    report(scalar($code =~ /MustUnderstand$/),
           "SOAP $version unprocessed header with mustUnderstand is a MustUnderstand fault", "faultcode '$code'");

    $som = $soap->call('echoString',
                       SOAP::Header->name('Optional')->uri('urn:nobody')->value('x')->mustUnderstand(0),
                       SOAP::Data->name('inputString')->value('optional'));
    report(scalar(ref $som && !$som->fault && ($som->result // '') eq 'optional'),
           "SOAP $version unprocessed optional header is ignored",
           ref $som ? ($som->fault ? $som->faultstring : $som->result) : $som);

    $som = $soap->call('echoInteger', SOAP::Data->name('inputInteger')->type('int')->value('abc'));
    my $want = $version eq '1.2' ? 'Sender' : 'Client';
    $code = fault_code($som);
    my $text = fault_text($som);
    report(scalar($code =~ /$want$/ && $text =~ /inputInteger.*xsd:int/),
           "SOAP $version int typed value abc is a $want fault naming parameter and type", "'$code' '$text'");
}

exit($failed == 0 ? 0 : 1);
