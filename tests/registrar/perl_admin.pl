#!/usr/bin/perl
# Hot deploy through SOAP::Lite with Basic credentials (sent after the 401
# challenge): deploy the test library, call it, redeploy it with other
# methods, undeploy it, checking the service page, the answers and the
# descriptor after each step; wrong or missing credentials change nothing.
# Usage: perl perl_admin.pl BASE_URL USER:PASSWORD LIBRARY DESCRIPTOR
use strict;
use warnings;
use SOAP::Lite;
use LWP::UserAgent;

my ($base, $credentials, $library, $descriptor) = @ARGV;
die "usage: perl_admin.pl BASE_URL USER:PASSWORD LIBRARY DESCRIPTOR\n" unless defined $descriptor;
my ($user, $password) = split /:/, $credentials, 2;
my $failed = 0;
my @login = ($user, $password);

# LWP asks for credentials when the server challenges.
{
    no warnings 'redefine';
    *SOAP::Transport::HTTP::Client::get_basic_credentials = sub { return @login };
}

sub report {
    my ($ok, $name, $detail) = @_;
    $failed++ unless $ok;
    print(($ok ? "ok " : "FAIL ") . $name . ($ok || !defined $detail ? '' : " $detail") . "\n");
}

# (1, value) for an answer, (0, fault or transport text) otherwise.
sub call {
    my ($service, $uri, $method, @params) = @_;
    my $soap = SOAP::Lite->proxy("$base$service", timeout => 20)->uri($uri);
    $soap->on_fault(sub { });
    my $som = eval { $soap->call($method => @params) };
    return (0, "error: $@") if $@;
    return (0, 'transport: ' . $soap->transport->status) unless ref $som;
    return (0, $som->faultstring . ' [' . $soap->transport->status . ']') if $som->fault;
    return (1, $som->result);
}

sub admin { return call('registrar', 'http://vela.example.org/CPP_Deployment', @_) }

sub calc {
    my ($method, $a, $b) = @_;
    return call('calc', 'urn:calc', $method, SOAP::Data->name(a => $a)->type('int'),
                SOAP::Data->name(b => $b)->type('int'));
}

sub page {
    return LWP::UserAgent->new(timeout => 20)->get($base)->decoded_content // '';
}

sub read_descriptor { open(my $f, '<', $descriptor) or return ''; local $/; return <$f>; }

sub descriptor_whole {
    my ($calc) = @_;
    my $text = read_descriptor();
    return 0 unless $text =~ m{</deployment>\s*$};
    my %names = map { $_ => 1 } ($text =~ m{<service\b[^>]*\bname="([^"]+)"}g);
    my ($registrar) = $text =~ m{(<service\b[^>]*\bname="registrar".*?</service>)}s;
    my @handlers = ($text =~ m{<handler\b}g);
    return $names{mirrorone} && $names{mirrortwo} && $registrar
        && $registrar =~ /name="allowedRoles" value="admin"/ && @handlers == 2
        && (($names{calc} // 0) == ($calc ? 1 : 0));
}

sub methods { return SOAP::Data->name(methodNames => [@_]) }

my ($ok, $got) = admin('deploy', SOAP::Data->name(serviceName => 'calc'),
                       SOAP::Data->name(libraryPath => $library), methods('add'));
report(($ok && $got == 1) ? 1 : 0, 'deploy calc with add', $got);
report((page() =~ />calc</) ? 1 : 0, 'the page lists calc at once');
($ok, $got) = calc('add', 2, 3);
report(($ok && $got == 5) ? 1 : 0, 'calc add answers at once', $got);
($ok, $got) = calc('sub', 2, 3);
report((!$ok) ? 1 : 0, 'sub is not allowed yet', $got);
report((descriptor_whole(1)) ? 1 : 0, 'descriptor whole after deploy');

($ok, $got) = admin('deploy', SOAP::Data->name(serviceName => 'calc'),
                    SOAP::Data->name(libraryPath => $library), methods('sub', 'version'));
report(($ok && $got == 1) ? 1 : 0, 'redeploy calc with sub and version', $got);
($ok, $got) = calc('sub', 7, 2);
report(($ok && $got == 5) ? 1 : 0, 'sub answers after the redeploy', $got);
($ok, $got) = calc('add', 2, 3);
report((!$ok) ? 1 : 0, 'add is refused after the redeploy', $got);
report((descriptor_whole(1)) ? 1 : 0, 'descriptor whole after redeploy');

for my $case (['no credentials', undef, undef], ['wrong password', $user, "${password}x"]) {
    my ($what, @bad) = @$case;
    my $before = read_descriptor();
    @login = @bad;
    ($ok, $got) = admin('undeploy', SOAP::Data->name(serviceName => 'calc'));
    @login = ($user, $password);
    report((!$ok && $got =~ /401/) ? 1 : 0, "$what: refused with 401", $got);
    my ($still) = calc('sub', 1, 1);
    report((read_descriptor() eq $before && $still) ? 1 : 0, "$what: nothing changed");
}

($ok, $got) = admin('deploy', SOAP::Data->name(serviceName => 'calc'),
                    SOAP::Data->name(libraryPath => "$library.missing"), methods('add'));
report((!$ok && $got =~ /no library file/) ? 1 : 0, 'a missing library is refused with its reason', $got);

($ok, $got) = admin('undeploy', SOAP::Data->name(serviceName => 'calc'));
report(($ok && $got == 1) ? 1 : 0, 'undeploy calc', $got);
report((page() !~ />calc</) ? 1 : 0, 'the page no longer lists calc');
($ok, $got) = calc('sub', 1, 1);
report((!$ok && $got =~ /not registerd/) ? 1 : 0, 'calc is gone from the answers', $got);
report((descriptor_whole(0)) ? 1 : 0, 'descriptor whole after undeploy');

print $failed == 0 ? "all passed\n" : "$failed failed\n";
exit($failed == 0 ? 0 : 1);
