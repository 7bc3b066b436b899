#pragma once

// The reference tables of classes, subjects, school stages and grades. Each create() makes its
// table when it is missing and answers whether it did.
class ZQVClassInfoDB {
 public:
  static bool create();
};

class ZQVSubjectInfoDB {
 public:
  static bool create();
};

class ZQVPhaseOfStudyingDB {
 public:
  static bool create();
};

class ZQVGradeDB {
 public:
  static bool create();
};
