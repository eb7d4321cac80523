// The sample calculator service: integer and floating-point operations and a
// measure (a bean) that travels whole. svcgen builds it into libcalculator.so
// from this header and the static library of Calculator.cpp.
#ifndef VELA_SERVICES_CALCULATOR_CALCULATOR_H
#define VELA_SERVICES_CALCULATOR_CALCULATOR_H

#include <string>

using namespace std;

// A value with its unit count and a label.
class Measure {
public:
  string label;
  int count;
  double value;
  bool exact;
};

class Calculator {
public:
  Calculator();
  virtual ~Calculator();
  int add(int a, int b);
  int subtract(int a, int b);
  // Integer quotient; 0 for a divisor of 0.
  int quotient(int a, int b);
  double multiply(double a, double b);
  double divide(double a, double b);
  bool isEven(int n);
  // The measure with its value multiplied by factor (the same object).
  Measure* scale(Measure* m, double factor);
  // A new measure of count items of size each.
  Measure total(int count, double size, const string& label);
  string describe(const Measure& m);
};

#endif
