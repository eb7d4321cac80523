#!/usr/bin/perl
# Calls every calculator operation through SOAP::Lite (rpc/encoded, no WSDL)
# and checks the answers. Parameters are sent under the WSDL's part names,
# except where a test says otherwise.
# Usage: perl calculator_perl.pl <base url ending in /vela/>
use strict;
use warnings;
use SOAP::Lite;

my $base = shift @ARGV or die "usage: calculator_perl.pl BASE_URL\n";
my $failed = 0;
my $soap = SOAP::Lite->proxy("${base}calculator", timeout => 20)
                     ->ns('http://vela.example.org/Calc', 'm')
                     ->on_action(sub { 'calculator' });
$soap->on_fault(sub { my ($s, $res) = @_; die ref $res ? 'fault: ' . $res->faultstring . "\n" : "transport: " . $s->transport->status . "\n"; });

sub int_arg { SOAP::Data->name($_[0])->type('int')->value($_[1]) }
sub double_arg { SOAP::Data->name($_[0])->type('double')->value($_[1]) }
sub measure {
    my ($name, $label, $count, $value, $exact) = @_;
    return SOAP::Data->name($name => \SOAP::Data->value(
        SOAP::Data->name('label')->type('string')->value($label),
        SOAP::Data->name('count')->type('int')->value($count),
        SOAP::Data->name('value')->type('double')->value($value),
        SOAP::Data->name('exact')->type('boolean')->value($exact)))->type('Measure');
}

sub check {
    my ($name, $call, $ok) = @_;
    my $got = eval { $call->()->result };
    if ($@) { $failed++; print "FAIL $name: $@"; return; }
    if ($ok->($got)) { print "ok $name\n"; }
    else { $failed++; print "FAIL $name: got ", (defined $got ? (ref $got ? join(',', %$got) : $got) : 'undef'), "\n"; }
}

check('add', sub { $soap->add(int_arg('inputinta', 2), int_arg('inputintb', 3)) }, sub { $_[0] == 5 });
# Sent in the other order: read by name.
check('subtract reordered', sub { $soap->subtract(int_arg('inputintb', 5), int_arg('inputinta', 2)) },
      sub { $_[0] == -3 });
# Named as in the C++ header.
check('quotient by C++ names', sub { $soap->quotient(int_arg('a', 9), int_arg('b', 2)) }, sub { $_[0] == 4 });
# Autotyped values (SOAP::Lite's own names and types): 3 travels as xsd:int
# to a double parameter.
check('multiply autotyped', sub { $soap->multiply(1.5, 3) }, sub { $_[0] == 4.5 });
check('divide', sub { $soap->divide(double_arg('inputdoublea', 1), double_arg('inputdoubleb', 8)) },
      sub { $_[0] == 0.125 });
check('isEven', sub { $soap->isEven(int_arg('inputintn', 10)) }, sub { $_[0] eq 'true' || $_[0] eq '1' });
check('scale', sub { $soap->scale(measure('inputMeasurem', 'rope', 3, 2.5, 'true'),
                                  double_arg('inputdoublefactor', 2)) },
      sub { my $r = $_[0]; ref $r && $r->{label} eq 'rope' && $r->{count} == 3 && $r->{value} == 5
            && ($r->{exact} eq 'false' || $r->{exact} eq '0') });
check('total', sub { $soap->total(int_arg('inputintcount', 4), double_arg('inputdoublesize', 0.25),
                                  SOAP::Data->name('inputstringlabel')->type('string')->value('tiles')) },
      sub { my $r = $_[0]; ref $r && $r->{label} eq 'tiles' && $r->{count} == 4 && $r->{value} == 1 });
check('describe', sub { $soap->describe(measure('inputMeasurem', 'box', 2, 0.5, 'false')) },
      sub { $_[0] eq 'box: 2 x 0.5' });
exit($failed ? 1 : 0);
