var OrrinSSDWearGaugeReportJSON = { 
   "OrrinSSDWearGaugeReport" : 
   {
      "MetaPropertyList" : 
      [
         {
            "id" : "KDX Version",
            "value" : "1.0"
         }
      ],
      "DeviceList" : 
      [
         {
            "deviceType" : "ArrayController",
            "id" : "AC:1",
            "marketingName" : "Ctrl A","IdentifyController" : [               {
                  "id" : "Serial",
                  "value" : "S1"
               }],
            "DeviceList" : 
            [
               {
                  "id" : "AC:1,PD:0",
                  "marketingName" : "SSD 1",
                  "port" : "1I","OrrinSSDWearGauge" : [                     {
                        "id" : "Utilization",
                        "value" : "3.0"
                     },                      {
                        "id" : "Status",
                        "value" : "OK"
                     }]
               }
            ]
         }
      ]
   }
}