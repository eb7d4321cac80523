// The calculator's operations.
#include "Calculator.h"

#include <sstream>

Calculator::Calculator() {}

Calculator::~Calculator() {}

int Calculator::add(int a, int b) { return a + b; }

int Calculator::subtract(int a, int b) { return a - b; }

int Calculator::quotient(int a, int b) {
  // INT_MIN / -1 overflows as surely as a division by zero.
  if (b == 0 || (b == -1 && a < -2147483647)) return 0;
  return a / b;
}

double Calculator::multiply(double a, double b) { return a * b; }

double Calculator::divide(double a, double b) { return a / b; }

bool Calculator::isEven(int n) { return n % 2 == 0; }

Measure* Calculator::scale(Measure* m, double factor) {
  m->value *= factor;
  m->exact = false;
  return m;
}

Measure Calculator::total(int count, double size, const string& label) {
  Measure m;
  m.label = label;
  m.count = count;
  m.value = count * size;
  m.exact = true;
  return m;
}

string Calculator::describe(const Measure& m) {
  std::ostringstream out;
  out << m.label << ": " << m.count << " x " << m.value << (m.exact ? " (exact)" : "");
  return out.str();
}
