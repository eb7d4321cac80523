#!/bin/sh
# Re-records the real-client request fixtures (PHP SoapClient, Perl SOAP::Lite)
# into ../fixtures. Everything stays on 127.0.0.1 and stops by itself.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../fixtures"
php "$here/capture_php.php" "$out"
tmp=$(mktemp -d)
names="echoString echoStringArray echoInteger echoStruct echo2DStringArray echoBoolean"
for v in 1.1 1.2; do
  tag=$(echo "$v" | tr -d .)
  python3 "$here/capture_listener.py" "$tmp/port" "$tmp/perl" 6 30 &
  listener=$!
  while [ ! -s "$tmp/port" ]; do sleep 0.1; done
  timeout 60 perl "$here/capture_perl.pl" "$(cat "$tmp/port")" "$v" || true
  wait "$listener"
  rm -f "$tmp/port"
  i=1
  for n in $names; do
    mv "$tmp/perl-$i.xml" "$out/perl-soap$tag-$n.xml"
    i=$((i + 1))
  done
done
rm -rf "$tmp"
