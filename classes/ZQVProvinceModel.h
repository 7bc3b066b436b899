#pragma once
#include <memory>
#include <string>
#include <vector>

class ZQVCityModel;
class ZQVAreaModel;

// The three levels of the area tree. A city node carries its province's name and an area node the
// names of its province and city, in the fields they inherit.
class ZQVProvinceModel {
 public:
  virtual ~ZQVProvinceModel() = default;
  std::string provinceName;
  std::vector<std::shared_ptr<ZQVCityModel>> citys;
};

class ZQVCityModel : public ZQVProvinceModel {
 public:
  std::string cityId;  // only the city table fills it
  std::string cityName;
  std::vector<std::shared_ptr<ZQVAreaModel>> areas;
};

class ZQVAreaModel : public ZQVCityModel {
 public:
  std::string areaId;  // the area code
  std::string areaName;
};
